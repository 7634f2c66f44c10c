#pragma once
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "groupcommit.h"
#include "itemfiles.h"
#include "meeting.h"
#include "meetingindex.h"
#include "meetingmap.h"
#include "storeobserver.h"
#include "storestatus.h"

namespace krx {

// A meeting file that LoadAll did not take, and why.
struct SkippedFile {
    std::string fileName;  // name inside the working directory
    std::string reason;
};

// What moving a meeting did: the meeting file's write and the agenda's
// (ok when there was nothing to move).
struct MoveStatus {
    StoreStatus meeting;
    StoreStatus agenda;
    long long shiftSeconds = 0;  // how far the meeting moved; 0 when it did not
};

// The five files of one meeting as their bytes; a file the meeting does not
// have is empty (nullopt). Order: the meeting file, then the item kinds.
struct MeetingFiles {
    MeetingId id;
    std::optional<std::string> meeting;
    std::array<std::optional<std::string>, 4> items;  // by ItemKind
    bool operator==(const MeetingFiles&) const = default;
};

// What one commit of an editor writes for a meeting: every part that is set,
// all of them or none (see CommitMeeting).
struct MeetingChange {
    std::optional<MeetingRecord> record;
    std::optional<std::vector<AgendaItem>> agenda;
    std::optional<std::vector<std::string>> attendees;
    std::optional<std::vector<std::string>> minutes;
    std::optional<std::vector<TodoItem>> todos;
    bool empty() const { return !record && !agenda && !attendees && !minutes && !todos; }
};

class MeetingStore {
public:
    // The owner (the application object) hands the store a way to read the
    // current working directory; every path is built from it at each operation.
    using DirectoryFn = std::function<std::string()>;
    using ClockFn = std::function<DateParts()>;        // current local time
    using SleepFn = std::function<void()>;              // wait a little (for the next second)

    explicit MeetingStore(DirectoryFn workingDirectory);
    // The index refers to the store's own map.
    MeetingStore(const MeetingStore&) = delete;
    MeetingStore& operator=(const MeetingStore&) = delete;

    // Test seams: a fake clock and a fake wait for the id rule, and a hook
    // run between the steps of CommitMeeting (to stop it there).
    void setClock(ClockFn clock, SleepFn sleep);
    void setCommitHook(CommitStepHook hook) { commitHook_ = std::move(hook); }

    // Empties the map and loads every "*.mtg" file of the working directory,
    // listed in name order. Damaged or unsafe files are skipped and recorded.
    // A commit that a killed program left half done is finished first.
    void LoadAll();
    // Told how far LoadAll has come: `done` of `total` meeting files read,
    // every 1,000 files and once at the end. It may run on another thread
    // than the store's owner (see TakeLoaded); returning false stops the
    // load there, leaving the map with the meetings read so far.
    using LoadProgressFn = std::function<bool(std::size_t done, std::size_t total)>;
    void setLoadProgress(LoadProgressFn progress) { loadProgress_ = std::move(progress); }
    // Loading on another thread: a second store over the same folder runs
    // LoadAll there, and this store then takes what it read (the map, the
    // skipped files, the marks seen) and tells its observers, as its own
    // LoadAll would have. `loaded` is left empty.
    void TakeLoaded(MeetingStore& loaded);
    // Reads meeting `id` again after another store over the same folder (a
    // sync on another thread, say) wrote it: the map entry follows the
    // meeting file and observers hear of it as if this store had written
    // it: Added or Modified (only when the record changed), then
    // ItemsWritten; Deleted when the meeting file is gone. A meeting file
    // that cannot be read, is damaged or holds another id leaves the entry
    // as it is and is returned as the failure.
    StoreStatus ReloadMeeting(std::string_view id);
    const std::vector<SkippedFile>& skippedFiles() const { return skipped_; }
    // Why the last LoadAll could not list the working directory (errno text);
    // empty when it could.
    const std::string& loadError() const { return loadError_; }

    MeetingRecord Lookup(std::string_view id) const;  // blank record when absent
    // The bytes of the meeting file of `id` as they are on disk now; false
    // when it cannot be read (removed by another program, say). An editor
    // compares them with what it opened to notice a change made elsewhere.
    bool ReadMeetingFile(std::string_view id, std::string& bytes) const;
    // The same for one of its item files; false when there is none.
    bool ReadItemFile(std::string_view id, ItemKind kind, std::string& bytes) const;
    // The file the meeting of `id` is kept in: the one it was loaded from
    // (any "*.mtg" name), else "meeting" + id + ".mtg".
    std::string MeetingFilePath(std::string_view id) const;

    // Stores `record` under a new id that is neither in the map nor on disk.
    // Returns the new id, or an empty id (and `status` set) when the file
    // could not be written; the map is then unchanged.
    MeetingId AddMeeting(MeetingRecord record, StoreStatus* status = nullptr);
    StoreStatus ModifyMeeting(const MeetingRecord& record);

    // Adding with an editor open: AddMeeting that also leaves a mark beside
    // the meetings, a small hidden file naming this process, until
    // FinishAdding (the meeting is kept) or DeleteMeeting (it is not). A
    // mark outlives the process only when that was killed.
    MeetingId BeginAdding(MeetingRecord record, StoreStatus* status = nullptr);
    void FinishAdding(std::string_view id);
    // The meetings of the marks that the last LoadAll found (its one listing
    // of the folder serves here too) whose process is gone, in id order. Marks
    // whose meeting was never written (or is not loaded) are removed here.
    // Each one found is to be kept (FinishAdding) or removed (DeleteMeeting).
    std::vector<MeetingId> InterruptedAdds();
    // Keeps the ids of the adding marks among the hidden names of a listing.
    void NoteAddingMarks(const std::vector<std::string>& hiddenNames);

    // Writes every part of `change` for the meeting `id` as one change: after
    // a failure, or a kill at any moment, the meeting's files are either all
    // as before or all new (a kill is finished by the next LoadAll). The
    // meeting file is the one MeetingFilePath names; a list longer than
    // kMaxItemEntries is refused. Observers hear Modified and/or ItemsWritten.
    StoreStatus CommitMeeting(std::string_view id, const MeetingChange& change);
    // Writes the bytes `files` holds for meeting `files.id` as one change,
    // as CommitMeeting does; the meeting file must hold that id. With
    // `removeMissing` the item files it lacks are removed afterwards. Lists
    // are written as they are (a damaged one stays damaged).
    StoreStatus CommitMeetingFiles(const MeetingFiles& files, bool removeMissing);
    // Adds a meeting with its item files as one change: a kill before it is
    // whole leaves an adding mark, and the next start removes what was
    // written (a kill after leaves a whole meeting, offered as an interrupted
    // add). The id is
    // `preferredId` when that is free, else the store's rule, except that a
    // taken id moves on to the next free second at once instead of waiting:
    // adding many meetings in a row takes ids from the time onwards. The
    // meeting file's stored id is replaced by the new id. An empty id (and
    // `status` set) when it could not be written.
    MeetingId AddMeetingFiles(const MeetingFiles& files, StoreStatus* status = nullptr,
                              std::string_view preferredId = {});

    // Removes the item files (ignoring failures), then the meeting file (the
    // one MeetingFilePath names), then the map entry and any adding mark, all
    // under the id with surrounding white space removed; if the meeting file
    // cannot be removed the entry stays and the failure is returned.
    StoreStatus DeleteMeeting(std::string_view id);

    // ModifyMeeting, and when that moved the meeting to another time, the
    // times of its agenda move by the same offset (one write of the agenda
    // file, after the meeting's). The meeting's move stands when the
    // agenda's write fails; a damaged agenda is left as it is and reported.
    MoveStatus MoveMeeting(const MeetingRecord& record);
    // Moves every agenda time of meeting `id` by `seconds`, in place (one
    // write of the agenda file, nothing else of it changed); a missing file
    // is nothing to move, a damaged one is left alone and reported.
    StoreStatus ShiftAgenda(std::string_view id, long long seconds);

    // The files of meeting `id` as they are on disk now.
    MeetingFiles SnapshotMeeting(std::string_view id) const;
    // Makes the files of `files.id` what the snapshot holds: each file it
    // holds written (atomically) to the byte, each it lacks removed, the map
    // entry taken from the meeting file's bytes. Without a meeting file this
    // is DeleteMeeting. On a failure the files written so far stay written.
    StoreStatus RestoreMeeting(const MeetingFiles& files);

    // The four item files of a meeting. Every write of a meeting or of its
    // items goes through the store, so that its observers hear of it.
    ItemList<AgendaItem> ReadAgenda(std::string_view id) const;
    ItemList<std::string> ReadAttendees(std::string_view id) const;
    ItemList<std::string> ReadMinutes(std::string_view id) const;
    ItemList<TodoItem> ReadTodos(std::string_view id) const;
    // The same files read whole but decoded an entry at a time, as wanted.
    ItemReader<AgendaItem> OpenAgenda(std::string_view id) const;
    ItemReader<std::string> OpenAttendees(std::string_view id) const;
    ItemReader<std::string> OpenMinutes(std::string_view id) const;
    ItemReader<TodoItem> OpenTodos(std::string_view id) const;
    StoreStatus WriteAgenda(std::string_view id, const std::vector<AgendaItem>& items);
    StoreStatus WriteAttendees(std::string_view id, const std::vector<std::string>& items);
    StoreStatus WriteMinutes(std::string_view id, const std::vector<std::string>& items);
    StoreStatus WriteTodos(std::string_view id, const std::vector<TodoItem>& items);
    // Sets the priority and done flag of todo `index` in its file, changing
    // no other byte of it, provided the entry still holds `expected`: a list
    // changed or damaged elsewhere is left as it is and the failure returned.
    StoreStatus WriteTodoState(std::string_view id, std::size_t index, const TodoItem& expected,
                               std::int32_t priority, std::int32_t done);

    const MeetingMap& map() const { return map_; }
    // The meetings in map order, with their dates split into fields, for
    // walking many of them quickly. It hears of every change before any
    // observer does.
    const MeetingIndex& index() const { return index_; }

    // Observers are told of every successful change, after it is on disk.
    // The store does not own them; remove one before it is destroyed.
    void AddObserver(StoreObserver* observer);
    void RemoveObserver(StoreObserver* observer);

    std::string workingDirectory() const { return dir_(); }
    // WorkingDirectory + separator + prefix + id + extension.
    std::string MeetingFileName(std::string_view prefix, std::string_view id,
                                std::string_view extension) const;

private:
    StoreStatus SaveMeetingFile(const MeetingRecord& record, bool syncFolder = true) const;
    // ModifyMeeting; without `syncFolder` the caller flushes the folder.
    StoreStatus StoreMeeting(const MeetingRecord& record, bool syncFolder);
    // ShiftAgenda; `*folderSynced` tells whether it flushed the folder.
    StoreStatus ShiftAgenda(std::string_view id, long long seconds, bool* folderSynced);
    bool ItemFilesExist(std::string_view id) const;
    // AddMeetingFiles for one id; `taken` when another meeting has it.
    StoreStatus AddFilesUnder(const MeetingId& id, const MeetingFiles& files, bool& taken);
    MeetingId AddMeetingMarked(MeetingRecord record, StoreStatus* status, bool mark);
    std::string AddingMarkPath(std::string_view id) const;
    DateParts now() const;
    void Notify(StoreChange change, std::string_view id, std::optional<OleDateTime> oldDate = std::nullopt,
                std::optional<OleDateTime> newDate = std::nullopt);
    StoreStatus ItemsWritten(std::string_view id, StoreStatus status);

    DirectoryFn dir_;
    ClockFn clock_;
    SleepFn sleep_;
    MeetingMap map_;
    MeetingIndex index_{map_};
    std::vector<SkippedFile> skipped_;
    std::string loadError_;
    std::vector<StoreObserver*> observers_;
    // Meetings loaded from a file not named after their id: id -> file name.
    std::unordered_map<std::string, std::string> fileOf_;
    std::set<std::string, std::less<>> adding_;  // marks this process holds
    std::vector<MeetingId> marksSeen_;             // the ids of the marks LoadAll listed
    CommitStepHook commitHook_;
    std::optional<OleDateTime> nextAddFilesId_;  // where AddMeetingFiles looks next
    LoadProgressFn loadProgress_;
};

// The "*.mtg" entries of a folder that are not folders themselves, sorted by
// name (bytewise). False (and `error` set to the errno text) when the folder
// cannot be listed.
bool ListMeetingFiles(const std::string& directory, std::vector<std::string>& names,
                      std::string* error = nullptr);

// Why a meeting file cannot be taken: empty when `bytes` hold a complete
// record with a usable id (stored in `record`).
std::string CheckMeetingBytes(std::string_view bytes, MeetingRecord& record);

// The meeting file `bytes` with its stored id (the first value) replaced by
// `id`, every other byte kept.
std::string MeetingBytesWithId(std::string_view bytes, std::string_view id);

// Encodes / decodes one meeting file (the eight values in layout order).
std::string EncodeMeeting(const MeetingRecord& record);
// Throws ArchiveEndOfFile when the bytes end before the eighth value.
MeetingRecord DecodeMeeting(std::string_view bytes);

}  // namespace krx
