// Writing the files of one meeting as one change.
#include <unistd.h>

#include "storage/filecommit.h"
#include "storage/meetingstore.h"

namespace krx {

namespace {

std::string TooManyEntries(std::size_t count) {
    return "the list has " + std::to_string(count) + " entries, more than the " + std::to_string(kMaxItemEntries) +
           " a list can hold";
}

}  // namespace

StoreStatus MeetingStore::CommitMeeting(std::string_view id, const MeetingChange& change) {
    if (!IsStorableMeetingId(id) || (change.record && change.record->id != id)) {
        return StoreStatus{false, std::string(id), "the meeting id cannot be used in a file name"};
    }
    std::vector<GroupFile> files;
    if (change.record) files.push_back(GroupFile{MeetingFilePath(id), EncodeMeeting(*change.record)});
    const std::string directory = dir_();
    auto addList = [&](ItemKind kind, const auto& items, auto encode) -> bool {
        if (!items) return true;
        if (items->size() > kMaxItemEntries) return false;
        files.push_back(GroupFile{ItemFileName(directory, kind, id), encode(*items)});
        return true;
    };
    // A list the reader would refuse is never written.
    if (!addList(ItemKind::Agenda, change.agenda, EncodeAgenda))
        return StoreStatus{false, ItemFileName(directory, ItemKind::Agenda, id), TooManyEntries(change.agenda->size())};
    if (!addList(ItemKind::Todos, change.todos, EncodeTodos))
        return StoreStatus{false, ItemFileName(directory, ItemKind::Todos, id), TooManyEntries(change.todos->size())};
    if (!addList(ItemKind::Attendees, change.attendees, EncodeStrings))
        return StoreStatus{false, ItemFileName(directory, ItemKind::Attendees, id),
                           TooManyEntries(change.attendees->size())};
    if (!addList(ItemKind::Minutes, change.minutes, EncodeStrings))
        return StoreStatus{false, ItemFileName(directory, ItemKind::Minutes, id),
                           TooManyEntries(change.minutes->size())};
    if (files.empty()) return StoreStatus{true, MeetingFilePath(id), {}};

    const std::string journal =
        MeetingFileName(".meeting", id, "." + std::to_string(::getpid()) + std::string(kJournalSuffix));
    std::string error, failed;
    if (!CommitGroup(journal, files, &error, &failed, commitHook_)) return StoreStatus{false, failed, error};
    if (change.record) {
        std::optional<OleDateTime> before;
        if (const MeetingRecord* held = map_.find(id)) before = held->date;
        map_.set(std::string(id), *change.record);
        Notify(StoreChange::Modified, id, before, change.record->date);
    }
    if (change.agenda || change.todos || change.attendees || change.minutes) Notify(StoreChange::ItemsWritten, id);
    return StoreStatus{true, files.front().path, {}};
}

}  // namespace krx
