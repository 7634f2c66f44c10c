// Writing the files of one meeting as one change.
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "storage/archive.h"
#include "storage/filecommit.h"
#include "storage/meetingstore.h"

namespace krx {

namespace {

std::string TooManyEntries(std::size_t count) {
    return "the list has " + std::to_string(count) + " entries, more than the " + std::to_string(kMaxItemEntries) +
           " a list can hold";
}

}  // namespace

// Collects the changed parts as encoded files and hands them to CommitGroup as one group; the map
// and the observers are touched only once that has succeeded. A part that is not set is skipped,
// while a list that is set but empty is still written. A record whose own id differs from `id` is
// refused, as its file would be named after another meeting.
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
    // An empty change succeeds without a journal, a write or a notice.
    if (files.empty()) return StoreStatus{true, MeetingFilePath(id), {}};

    // The suffix is what loading looks for among the hidden entries when it finishes a commit that
    // was cut short. The process id keeps the journals of two programs writing the same meeting
    // apart.
    const std::string journal =
        MeetingFileName(".meeting", id, "." + std::to_string(::getpid()) + std::string(kJournalSuffix));
    std::string error, failed;
    if (!CommitGroup(journal, files, &error, &failed, commitHook_)) return StoreStatus{false, failed, error};
    if (change.record) {
        // The old date is copied out before the map is set, because `held` points at the record
        // that is about to be replaced.
        std::optional<OleDateTime> before;
        if (const MeetingRecord* held = map_.find(id)) before = held->date;
        map_.set(std::string(id), *change.record);
        Notify(StoreChange::Modified, id, before, change.record->date);
    }
    if (change.agenda || change.todos || change.attendees || change.minutes) Notify(StoreChange::ItemsWritten, id);
    return StoreStatus{true, files.front().path, {}};
}

}  // namespace krx

namespace krx {

namespace {
constexpr ItemKind kCommitKinds[] = {ItemKind::Agenda, ItemKind::Attendees, ItemKind::Minutes, ItemKind::Todos};
// How far AddMeetingFiles walks past taken ids before it gives up.
constexpr int kFreeIdSteps = 1000000;
}  // namespace

// Swaps the id at the front of an encoded meeting. The old id is read only to learn where it ends;
// everything from that position on is copied unchanged, so the two ids may differ in length.
std::string MeetingBytesWithId(std::string_view bytes, std::string_view id) {
    ArchiveWriter writer;
    writer.writeString(id);
    try {
        ArchiveReader reader(ArchiveReader::Borrowed{}, bytes);
        reader.readString();
        return writer.bytes() + std::string(bytes.substr(reader.position()));
    } catch (const ArchiveEndOfFile&) {
        // The input ended inside its first string, so there is no remainder to copy and the result
        // holds the new id alone.
        return writer.bytes();
    }
}

// Takes file contents that are already encoded, unlike CommitMeeting. The order is check, group
// commit, removals, map, notices, so a refused or failed commit leaves the map as it was and
// removes no item file. Without meeting bytes the map is not touched and only ItemsWritten is
// sent.
StoreStatus MeetingStore::CommitMeetingFiles(const MeetingFiles& files, bool removeMissing) {
    const std::string& id = files.id;
    MeetingRecord record;
    if (!IsStorableMeetingId(id)) return StoreStatus{false, id, "the meeting id cannot be used in a file name"};
    const std::string path = MeetingFilePath(id);
    if (files.meeting) {
        // The check also decodes the bytes into `record`, which is what goes into the map further
        // down.
        if (const std::string reason = CheckMeetingBytes(*files.meeting, record); !reason.empty() || record.id != id)
            return StoreStatus{false, path, reason.empty() ? "the meeting file holds another meeting's id" : reason};
    }
    const std::string directory = dir_();
    std::vector<GroupFile> group;
    if (files.meeting) group.push_back(GroupFile{path, *files.meeting});
    for (ItemKind kind : kCommitKinds)
        if (const auto& bytes = files.items[static_cast<std::size_t>(kind)])
            group.push_back(GroupFile{ItemFileName(directory, kind, id), *bytes});
    if (!group.empty()) {
        const std::string journal =
            MeetingFileName(".meeting", id, "." + std::to_string(::getpid()) + std::string(kJournalSuffix));
        std::string error, failed;
        if (!CommitGroup(journal, group, &error, &failed, commitHook_)) return StoreStatus{false, failed, error};
    }
    if (removeMissing) {
        for (ItemKind kind : kCommitKinds)
            if (!files.items[static_cast<std::size_t>(kind)]) ::unlink(ItemFileName(directory, kind, id).c_str());
    }
    if (files.meeting) {
        std::optional<OleDateTime> before;
        if (const MeetingRecord* held = map_.find(id)) before = held->date;
        // Copied before the record is moved into the map, since the notice still needs it.
        const OleDateTime date = record.date;
        map_.set(id, std::move(record));
        Notify(before ? StoreChange::Modified : StoreChange::Added, id, before, date);
    }
    Notify(StoreChange::ItemsWritten, id);
    return StoreStatus{true, path, {}};
}

bool MeetingStore::ItemFilesExist(std::string_view id) const {
    const std::string directory = dir_();
    for (ItemKind kind : kCommitKinds)
        if (::access(ItemFileName(directory, kind, id).c_str(), F_OK) == 0) return true;
    return false;
}

// Tries to add the meeting under exactly this id. On failure `taken` tells the caller what to do:
// true means the id is in use and another may be tried, false means a real error that ends the
// add. The caller passes `taken` as false and makes sure `files.meeting` is set, because it is
// dereferenced here.
StoreStatus MeetingStore::AddFilesUnder(const MeetingId& id, const MeetingFiles& files, bool& taken) {
    // The mark claims the id against other programs adding at the same
    // moment (it is never replaced), and tells the next start that an add
    // was cut short should the process die before it is removed. It holds
    // no data, so it is not flushed.
    const std::string mark = AddingMarkPath(id);
    // With O_EXCL the existence test and the creation are one step, so of two programs claiming
    // this id only one gets the descriptor and the other sees EEXIST.
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        taken = errno == EEXIST;
        return StoreStatus{false, mark, std::string("cannot create ") + mark + ": " + std::strerror(errno)};
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    const bool markWritten = ::write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
    ::close(fd);
    // Declared only after the open has succeeded, so a mark made by another program is never
    // removed here. From this point the destructor drops our mark on every return, the successful
    // one included.
    struct Mark {
        const std::string& path;
        ~Mark() { ::unlink(path.c_str()); }
    } dropMark{mark};
    if (!markWritten) return StoreStatus{false, mark, std::string("cannot write ") + mark};
    const std::string path = MeetingFileName("meeting", id, ".mtg");
    // The meeting may have appeared between the caller's look and the creation of the mark, so the
    // name is tested again before anything is staged.
    if (::access(path.c_str(), F_OK) == 0) {
        taken = true;
        return StoreStatus{false, path, "taken"};
    }
    // Every file is flushed under a temporary name first. The item files
    // take their names, then the meeting file takes its own, never
    // replacing one: until then no meeting has that id, and a process
    // killed before leaves item files under an id whose mark says so (the
    // next add passes such an id over, the next start removes them).
    const std::string directory = dir_();
    const std::string bytes = MeetingBytesWithId(*files.meeting, id);
    std::vector<std::pair<std::string, std::string>> staged;  // temporary, target
    // Undoes a partial add. The first `placed` entries already carry their target names, the
    // others still their temporary ones. With three staged files and a failed rename at index 1,
    // it removes the target of entry 0 and the temporary files of entries 1 and 2.
    auto dropAll = [&](std::size_t placed) {
        for (std::size_t i = 0; i < staged.size(); ++i)
            ::unlink((i < placed ? staged[i].second : staged[i].first).c_str());
    };
    std::string error, temp;
    for (ItemKind kind : kCommitKinds) {
        const auto& item = files.items[static_cast<std::size_t>(kind)];
        if (!item) continue;
        const std::string target = ItemFileName(directory, kind, id);
        if (!StageBytes(target, *item, temp, &error)) {
            dropAll(0);
            return StoreStatus{false, target, error};
        }
        staged.emplace_back(temp, target);
    }
    if (!StageBytes(path, bytes, temp, &error)) {
        dropAll(0);
        return StoreStatus{false, path, error};
    }
    const std::string meetingTemp = temp;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (::rename(staged[i].first.c_str(), staged[i].second.c_str()) != 0) {
            // Saved first, because the unlink calls in dropAll can overwrite errno before the
            // message is built.
            const int err = errno;
            dropAll(i);
            ::unlink(meetingTemp.c_str());
            return StoreStatus{false, staged[i].second,
                               "cannot create " + staged[i].second + ": " + std::strerror(err)};
        }
    }
    // All item files are in place by now, so a failure has to remove every target. `taken` is
    // passed on, which lets the caller go to the next id if the name was claimed in the meantime.
    if (!PublishStagedNew(meetingTemp, path, &taken, &error)) {
        dropAll(staged.size());
        ::unlink(meetingTemp.c_str());
        return StoreStatus{false, path, error};
    }
    SyncFolderOf(path);
    // Decoded from the rewritten bytes, so the record in the map carries the new id and not the
    // one in `files`.
    MeetingRecord record = DecodeMeeting(bytes);
    const OleDateTime date = record.date;
    // fileOf_ names the files of ids that are not stored under their usual name; this id now is.
    fileOf_.erase(id);
    map_.set(id, std::move(record));
    Notify(StoreChange::Added, id, std::nullopt, date);
    return StoreStatus{true, path, {}};
}

// Tries the preferred id once, if it is storable, then ids one second apart until one is free.
// Returns the id used, or an empty one on failure with the reason in `status` when that is given.
MeetingId MeetingStore::AddMeetingFiles(const MeetingFiles& files, StoreStatus* status, std::string_view preferredId) {
    if (!files.meeting) {
        if (status) *status = StoreStatus{false, {}, "there is no meeting to add"};
        return {};
    }
    // Ids from the current second on, or from just after the last one this
    // gave when that lies ahead (a run of adds walks on without looking at
    // the ids it has passed again).
    OleDateTime cursor = OleDateTime::FromParts(now());
    // Two adds within 12:00:00 get the ids for 12:00:00 and 12:00:01: the first leaves 12:00:01
    // here, which lies ahead of the clock when the second begins.
    if (nextAddFilesId_ && nextAddFilesId_->compare(cursor) > 0) cursor = *nextAddFilesId_;
    bool preferred = IsStorableMeetingId(preferredId);
    for (int step = 0; step < kFreeIdSteps; ++step) {
        MeetingId id;
        if (preferred) {
            id = std::string(preferredId);
        } else {
            const std::optional<DateParts> parts = cursor.parts();
            if (!parts) break;
            id = FormatMeetingId(*parts);
            // If the next second cannot be formed, the cursor becomes an invalid date. The id just
            // built is still tried, and the following round stops at the empty parts.
            cursor = cursor.addSeconds(1).value_or(OleDateTime(0, static_cast<std::int32_t>(DateStatus::Invalid)));
        }
        const std::string path = MeetingFileName("meeting", id, ".mtg");
        const bool wasPreferred = preferred;
        preferred = false;
        // The disk is asked as well as the map, since another program may have added a file after
        // the folder was loaded.
        if (map_.contains(id) || ::access(path.c_str(), F_OK) == 0) continue;
        if (ItemFilesExist(id)) continue;  // left by an add that was cut short
        bool taken = false;
        StoreStatus written = AddFilesUnder(id, files, taken);
        if (taken) continue;
        if (status) *status = written;
        if (!written) return {};
        // A preferred id says nothing about the run of time-based ids, so it leaves the remembered
        // position alone.
        if (!wasPreferred) nextAddFilesId_ = cursor;
        return id;
    }
    if (status) *status = StoreStatus{false, {}, "no free meeting id"};
    return {};
}

}  // namespace krx
