#include "storage/meetingstore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "storage/archive.h"
#include "storage/filecommit.h"
#include "storage/folderreader.h"
#include "storage/itemfiles.h"

namespace krx {

namespace {

// How often AddMeeting waits for the next second before it gives up on
// finding a free id (only a clock set far back can get there).
constexpr int kIdAttempts = 300;

DateParts LocalNow() {
    return OleDateTime::Now().parts().value_or(DateParts{});
}

// Sleeps until just past the next full second of the wall clock.
void SleepToNextSecond() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    timespec pause{0, 1000000000L - now.tv_nsec + 1000000L};
    if (pause.tv_nsec >= 1000000000L) pause.tv_sec = 1, pause.tv_nsec -= 1000000000L;
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

StoreStatus Failure(std::string path, std::string message) {
    return StoreStatus{false, std::move(path), std::move(message)};
}

std::string JoinPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

// DecodeMeeting into an existing record, reusing the memory of its strings:
// loading decodes every file into one record.
void DecodeMeetingInto(std::string_view bytes, MeetingRecord& r) {
    ArchiveReader in(ArchiveReader::Borrowed{}, bytes);
    in.readString(r.id);
    in.readString(r.reference);
    r.date = in.readDate();
    in.readString(r.title);
    in.readString(r.venue);
    in.readString(r.presidedBy);
    in.readString(r.notes);
    r.iconIndex = in.readInt32();
}

}  // namespace

std::string CheckMeetingBytes(std::string_view bytes, MeetingRecord& record) {
    try {
        DecodeMeetingInto(bytes, record);
    } catch (const ArchiveEndOfFile& e) {
        return e.what();
    }
    if (!IsStorableMeetingId(record.id)) return "the stored meeting id cannot be used in a file name";
    return {};
}

std::string EncodeMeeting(const MeetingRecord& r) {
    ArchiveWriter w;
    w.writeString(r.id);
    w.writeString(r.reference);
    w.writeDate(r.date);
    w.writeString(r.title);
    w.writeString(r.venue);
    w.writeString(r.presidedBy);
    w.writeString(r.notes);
    w.writeInt32(r.iconIndex);
    return w.bytes();
}

MeetingRecord DecodeMeeting(std::string_view bytes) {
    ArchiveReader in(ArchiveReader::Borrowed{}, bytes);
    // A braced list is evaluated left to right, which is the layout order;
    // building it this way also skips making a default date first.
    return MeetingRecord{.id = in.readString(),
                         .reference = in.readString(),
                         .date = in.readDate(),
                         .title = in.readString(),
                         .venue = in.readString(),
                         .presidedBy = in.readString(),
                         .notes = in.readString(),
                         .iconIndex = in.readInt32()};
}

MeetingStore::MeetingStore(DirectoryFn workingDirectory)
    : dir_(std::move(workingDirectory)), clock_(LocalNow), sleep_(SleepToNextSecond) {}

void MeetingStore::setClock(ClockFn clock, SleepFn sleep) {
    clock_ = clock ? std::move(clock) : ClockFn(LocalNow);
    sleep_ = sleep ? std::move(sleep) : SleepFn(SleepToNextSecond);
}

DateParts MeetingStore::now() const { return clock_(); }

std::string MeetingStore::MeetingFileName(std::string_view prefix, std::string_view id,
                                          std::string_view extension) const {
    std::string name;
    name.reserve(prefix.size() + id.size() + extension.size());
    name.append(prefix).append(id).append(extension);
    return JoinPath(dir_(), name);
}

MeetingRecord MeetingStore::Lookup(std::string_view id) const {
    if (const MeetingRecord* found = map_.find(id)) return *found;
    return MeetingRecord{};
}

std::string MeetingStore::MeetingFilePath(std::string_view id) const {
    if (const auto found = fileOf_.find(std::string(id)); found != fileOf_.end()) {
        return JoinPath(dir_(), found->second);
    }
    return MeetingFileName("meeting", id, ".mtg");
}

bool MeetingStore::ReadMeetingFile(std::string_view id, std::string& bytes) const {
    bytes.clear();
    if (!IsStorableMeetingId(id)) return false;
    return ReadWholeFile(MeetingFilePath(id), bytes);
}

bool MeetingStore::ReadItemFile(std::string_view id, ItemKind kind, std::string& bytes) const {
    bytes.clear();
    if (!IsStorableMeetingId(id)) return false;
    return ReadWholeFile(ItemFileName(dir_(), kind, id), bytes);
}

StoreStatus MeetingStore::SaveMeetingFile(const MeetingRecord& record, bool syncFolder) const {
    if (!IsStorableMeetingId(record.id)) {
        return Failure(record.id, "the meeting id cannot be used in a file name");
    }
    const std::string path = MeetingFilePath(record.id);
    std::string error;
    if (!CommitBytes(path, EncodeMeeting(record), &error, syncFolder)) return Failure(path, error);
    return StoreStatus{true, path, {}};
}

MeetingId MeetingStore::AddMeeting(MeetingRecord record, StoreStatus* status) {
    return AddMeetingMarked(std::move(record), status, false);
}

MeetingId MeetingStore::AddMeetingMarked(MeetingRecord record, StoreStatus* status, bool mark) {
    // An id already in the map or on disk would overwrite another meeting:
    // wait for the next second instead (the id keeps its format). The file
    // is created without ever replacing one, so another instance or program
    // adding in the same second cannot take the same id.
    for (int attempt = 0;; ++attempt) {
        record.id = FormatMeetingId(now());
        const std::string path = MeetingFileName("meeting", record.id, ".mtg");
        if (!map_.contains(record.id)) {
            bool taken = false;
            std::string error;
            // The mark comes first and is never replaced either, so no
            // meeting file of this add is ever without its mark; a mark
            // already there makes the id taken.
            const std::string markPath = mark ? AddingMarkPath(record.id) : std::string();
            if (mark && !CommitNewBytes(markPath, std::to_string(::getpid()) + "\n", &taken, &error) && !taken) {
                if (status) *status = Failure(markPath, error);
                return {};
            }
            if (!taken) {
                if (CommitNewBytes(path, EncodeMeeting(record), &taken, &error)) {
                    if (status) *status = StoreStatus{true, path, {}};
                    MeetingId id = record.id;
                    if (mark) adding_.insert(id);
                    fileOf_.erase(id);
                    const OleDateTime date = record.date;
                    map_.set(id, std::move(record));
                    Notify(StoreChange::Added, id, std::nullopt, date);
                    return id;
                }
                if (mark) ::unlink(markPath.c_str());
                if (!taken) {
                    if (status) *status = Failure(path, error);
                    return {};
                }
            }
        }
        if (attempt + 1 >= kIdAttempts) {
            if (status) *status = Failure(path, "no free meeting id");
            return {};
        }
        sleep_();
    }
}

StoreStatus MeetingStore::ModifyMeeting(const MeetingRecord& record) { return StoreMeeting(record, true); }

StoreStatus MeetingStore::StoreMeeting(const MeetingRecord& record, bool syncFolder) {
    StoreStatus saved = SaveMeetingFile(record, syncFolder);
    if (!saved) return saved;
    std::optional<OleDateTime> before;
    if (const MeetingRecord* held = map_.find(record.id)) before = held->date;
    map_.set(record.id, record);
    Notify(StoreChange::Modified, record.id, before, record.date);
    return saved;
}

StoreStatus MeetingStore::DeleteMeeting(std::string_view id) {
    const std::string trimmed = TrimmedId(id);
    if (!IsSafeMeetingId(trimmed)) {
        return Failure(std::string(id), "the meeting id cannot be used in a file name");
    }
    // The meeting file is moved out of its name before an item file is
    // touched: when that fails (a folder in its place, no right to change
    // the folder) the meeting really stays as it was, item files included.
    const std::string path = MeetingFilePath(trimmed);
    std::string movedTo, error;
    if (!MoveAside(path, movedTo, &error)) return Failure(path, error);
    const std::string directory = dir_();
    for (ItemKind kind : {ItemKind::Agenda, ItemKind::Attendees, ItemKind::Todos, ItemKind::Minutes}) {
        ::unlink(ItemFileName(directory, kind, trimmed).c_str());  // missing files are fine
    }
    ::unlink(movedTo.c_str());  // should this fail, the next load removes it as a stale temporary file
    // The entry whose files just went: keys never carry surrounding white
    // space, so the trimmed id is the key (removing the padded form would
    // leave an entry without a file).
    std::optional<OleDateTime> before;
    if (const MeetingRecord* held = map_.find(trimmed)) before = held->date;
    map_.remove(trimmed);
    fileOf_.erase(trimmed);
    FinishAdding(trimmed);
    Notify(StoreChange::Deleted, trimmed, before, std::nullopt);
    return StoreStatus{true, path, {}};
}

ItemList<AgendaItem> MeetingStore::ReadAgenda(std::string_view id) const { return krx::ReadAgenda(dir_(), id); }
ItemList<std::string> MeetingStore::ReadAttendees(std::string_view id) const {
    return krx::ReadAttendees(dir_(), id);
}
ItemList<std::string> MeetingStore::ReadMinutes(std::string_view id) const { return krx::ReadMinutes(dir_(), id); }
ItemList<TodoItem> MeetingStore::ReadTodos(std::string_view id) const { return krx::ReadTodos(dir_(), id); }
ItemReader<AgendaItem> MeetingStore::OpenAgenda(std::string_view id) const { return krx::OpenAgenda(dir_(), id); }
ItemReader<std::string> MeetingStore::OpenAttendees(std::string_view id) const {
    return krx::OpenAttendees(dir_(), id);
}
ItemReader<std::string> MeetingStore::OpenMinutes(std::string_view id) const { return krx::OpenMinutes(dir_(), id); }
ItemReader<TodoItem> MeetingStore::OpenTodos(std::string_view id) const { return krx::OpenTodos(dir_(), id); }

StoreStatus MeetingStore::WriteAgenda(std::string_view id, const std::vector<AgendaItem>& items) {
    return ItemsWritten(id, krx::WriteAgenda(dir_(), id, items));
}
StoreStatus MeetingStore::WriteAttendees(std::string_view id, const std::vector<std::string>& items) {
    return ItemsWritten(id, krx::WriteAttendees(dir_(), id, items));
}
StoreStatus MeetingStore::WriteMinutes(std::string_view id, const std::vector<std::string>& items) {
    return ItemsWritten(id, krx::WriteMinutes(dir_(), id, items));
}
StoreStatus MeetingStore::WriteTodos(std::string_view id, const std::vector<TodoItem>& items) {
    return ItemsWritten(id, krx::WriteTodos(dir_(), id, items));
}

StoreStatus MeetingStore::ItemsWritten(std::string_view id, StoreStatus status) {
    if (!status) return status;
    const std::string trimmed = TrimmedId(id);
    std::optional<OleDateTime> date;
    if (const MeetingRecord* held = map_.find(trimmed)) date = held->date;
    Notify(StoreChange::ItemsWritten, trimmed, date, date);
    return status;
}

void MeetingStore::AddObserver(StoreObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void MeetingStore::RemoveObserver(StoreObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void MeetingStore::Notify(StoreChange change, std::string_view id, std::optional<OleDateTime> oldDate,
                          std::optional<OleDateTime> newDate) {
    // Items written leave the date as it is: say which it is, so a view can
    // tell whether the meeting is one it shows.
    if (change == StoreChange::ItemsWritten && !oldDate && !newDate) {
        if (const MeetingRecord* held = map_.find(id)) oldDate = newDate = held->date;
    }
    const StoreNotice notice{change, std::string(id), oldDate, newDate};
    index_.StoreChanged(notice);
    // A copy: an observer may remove itself while it is told.
    const std::vector<StoreObserver*> observers = observers_;
    for (StoreObserver* observer : observers) observer->StoreChanged(notice);
}

}  // namespace krx
