// The store's operations on a meeting's files as a whole: moving a meeting
// with its agenda, and taking and putting back the bytes of all its files.
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "storage/archive.h"
#include "storage/filecommit.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"

namespace krx {

namespace {
constexpr ItemKind kKinds[] = {ItemKind::Agenda, ItemKind::Attendees, ItemKind::Minutes, ItemKind::Todos};

std::optional<std::string> ReadIfPresent(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return std::nullopt;
    return bytes;
}
}  // namespace

// Stores the record and, if its date changed, moves the agenda's times by the same amount. The two
// writes are separate: a failed agenda shift is reported in `result.agenda` while the meeting
// keeps its new date.
MoveStatus MeetingStore::MoveMeeting(const MeetingRecord& record) {
    MoveStatus result;
    // Has to be read before StoreMeeting, after which the old date could no longer be looked up.
    const MeetingRecord before = Lookup(record.id);
    // Both files are in one folder: its flush after the agenda's write makes
    // the meeting's rename last too, one wait for the disk fewer.
    result.meeting = StoreMeeting(record, false);
    if (!result.meeting) return result;
    bool folderSynced = false;
    // No shift when the id was not held before, as there is no old date to measure from. From
    // 10:00 to 11:30 on one day the shift is 5400 seconds.
    const std::optional<long long> shift =
        before.isBlank() ? std::nullopt : record.date.secondsSince(before.date);
    if (shift && *shift != 0) {
        result.shiftSeconds = *shift;
        result.agenda = ShiftAgenda(record.id, *shift, &folderSynced);
    }
    // Still owed when no agenda was written: the date did not change, there is no agenda file, or
    // the shift failed.
    if (!folderSynced) SyncFolderOf(result.meeting.path);
    return result;
}

StoreStatus MeetingStore::ShiftAgenda(std::string_view id, long long seconds) {
    bool folderSynced = false;
    return ShiftAgenda(id, seconds, &folderSynced);
}

// `folderSynced` becomes true only after the agenda has been written; on every other return, a
// successful one without an agenda included, the caller must flush the folder itself if it needs
// that.
StoreStatus MeetingStore::ShiftAgenda(std::string_view id, long long seconds, bool* folderSynced) {
    *folderSynced = false;
    const std::string path = ItemFileName(dir_(), ItemKind::Agenda, TrimmedId(id));
    std::string bytes;
    int error = 0;
    if (!ReadWholeFile(path, bytes, &error)) {
        // No agenda file: nothing to move.
        if (error == ENOENT) return StoreStatus{true, path, {}};
        return StoreStatus{false, path, std::strerror(error)};
    }
    std::string why;
    if (!ShiftAgendaBytes(bytes, seconds, &why))
        return StoreStatus{false, path, "the agenda is damaged, so its times were not moved (" + why + ")"};
    if (!CommitBytes(path, bytes, &why)) return StoreStatus{false, path, why};
    *folderSynced = true;
    Notify(StoreChange::ItemsWritten, TrimmedId(id));
    return StoreStatus{true, path, {}};
}

// A file that could not be read stays an empty optional, which RestoreMeeting takes as a file to
// remove. An id that cannot be stored gives a snapshot without any files.
MeetingFiles MeetingStore::SnapshotMeeting(std::string_view id) const {
    MeetingFiles files;
    files.id = TrimmedId(id);
    if (!IsStorableMeetingId(files.id)) return files;
    files.meeting = ReadIfPresent(MeetingFilePath(files.id));
    const std::string directory = dir_();
    for (ItemKind kind : kKinds)
        files.items[static_cast<std::size_t>(kind)] = ReadIfPresent(ItemFileName(directory, kind, files.id));
    return files;
}

// Brings the files back to the state in the snapshot: present bytes are written and absent items
// are removed. A snapshot without a meeting file means there was no meeting, so restoring it
// deletes the present one. The bytes are checked before the first write.
StoreStatus MeetingStore::RestoreMeeting(const MeetingFiles& files) {
    if (!IsStorableMeetingId(files.id)) return StoreStatus{false, files.id, "the meeting id cannot be used in a file name"};
    if (!files.meeting) return DeleteMeeting(files.id);
    MeetingRecord record;
    const std::string path = MeetingFilePath(files.id);
    if (const std::string reason = CheckMeetingBytes(*files.meeting, record); !reason.empty() || record.id != files.id)
        return StoreStatus{false, path, reason.empty() ? "the meeting file holds another meeting's id" : reason};
    // The items first: the meeting shows up (or changes) only once they are back.
    const std::string directory = dir_();
    std::string error;
    for (ItemKind kind : kKinds) {
        const std::string itemPath = ItemFileName(directory, kind, files.id);
        const std::optional<std::string>& bytes = files.items[static_cast<std::size_t>(kind)];
        if (bytes) {
            if (!CommitBytes(itemPath, *bytes, &error)) return StoreStatus{false, itemPath, error};
        } else if (::unlink(itemPath.c_str()) != 0 && errno != ENOENT) {
            return StoreStatus{false, itemPath, std::strerror(errno)};
        }
    }
    if (!CommitBytes(path, *files.meeting, &error)) return StoreStatus{false, path, error};
    std::optional<OleDateTime> before;
    // Whether the id was held decides between Modified and Added, so this is looked up before the
    // map is set.
    if (const MeetingRecord* held = map_.find(files.id)) before = held->date;
    const OleDateTime date = record.date;
    map_.set(files.id, std::move(record));
    Notify(before ? StoreChange::Modified : StoreChange::Added, files.id, before, date);
    return StoreStatus{true, path, {}};
}

}  // namespace krx
