#include "storage/meetingstore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <sys/stat.h>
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

bool EndsWithMtg(const char* name, std::size_t length) {
    if (length < 4) return false;
    const char* ext = name + length - 4;
    return ext[0] == '.' && (ext[1] | 0x20) == 'm' && (ext[2] | 0x20) == 't' && (ext[3] | 0x20) == 'g';
}

// Temporary files, journals and adding marks: what a writer keeps beside
// the meetings.
bool IsHiddenRecord(const char* name, std::size_t length) {
    if (length < 2 || name[0] != '.') return false;
    const std::string_view n(name, length);
    return n.ends_with(".tmp") || n.ends_with(kJournalSuffix) || n.ends_with(kAddingMarkSuffix);
}

bool IsFolder(DIR* folder, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type == DT_REG) return false;
    // Unknown type or a link: ask the file system (a link to a folder is a folder).
    struct stat info{};
    return ::fstatat(::dirfd(folder), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// Lists the meeting files of an open folder, sorted by name, and (when
// asked) the hidden entries, among which writers' temporary files are, and
// which of the files the listing says are regular files.
void ListOpened(DIR* folder, std::vector<std::string>& names, std::vector<std::string>* hidden = nullptr,
                std::vector<bool>* regular = nullptr) {
    names.clear();
    std::vector<std::string> regularNames;
    while (const dirent* entry = ::readdir(folder)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (hidden && IsHiddenRecord(entry->d_name, length)) {
            hidden->emplace_back(entry->d_name, length);
            continue;
        }
        if (EndsWithMtg(entry->d_name, length) && !IsFolder(folder, entry)) {
            names.emplace_back(entry->d_name, length);
            if (regular && entry->d_type == DT_REG) regularNames.push_back(names.back());
        }
    }
    // Name order, so every file system gives the same map (the later of two
    // files with one id wins, and it decides the order within a bucket).
    std::sort(names.begin(), names.end());
    if (regular) {
        // Usually every one: then no search is needed.
        regular->assign(names.size(), regularNames.size() == names.size());
        if (regularNames.size() != names.size()) {
            std::sort(regularNames.begin(), regularNames.end());
            for (std::size_t i = 0; i < names.size(); ++i)
                (*regular)[i] = std::binary_search(regularNames.begin(), regularNames.end(), names[i]);
        }
    }
}

// Owns an open folder for the length of one operation.
struct Folder {
    DIR* handle;
    explicit Folder(const std::string& path) : handle(::opendir(path.c_str())) {}
    ~Folder() {
        if (handle) ::closedir(handle);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

std::string TooLargeReason() {
    return "the file is larger than " + std::to_string(kMaxStoredFileBytes >> 20) +
           " MB, more than any meeting file holds; it was not read";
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

}  // namespace

bool ListMeetingFiles(const std::string& directory, std::vector<std::string>& names, std::string* error) {
    names.clear();
    Folder folder(directory);
    if (!folder.handle) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    ListOpened(folder.handle, names);
    return true;
}

namespace {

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

void MeetingStore::LoadAll() {
    skipped_.clear();
    loadError_.clear();
    Folder folder(dir_());
    if (!folder.handle) {
        loadError_ = std::strerror(errno);
        map_.clear();
        marksSeen_.clear();
        Notify(StoreChange::Reloaded, {});
        return;
    }
    // One listing serves both the meeting files and what a kill in the
    // middle of a write left behind.
    std::vector<std::string> names, hidden;
    std::vector<bool> regular;
    ListOpened(folder.handle, names, &hidden, &regular);
    fileOf_.clear();
    if (!hidden.empty()) {
        // A commit cut short is finished before the temporary files go: the
        // ones its journal names hold what was decided.
        if (!RecoverInterruptedCommitsAt(::dirfd(folder.handle), hidden).empty()) {
            ::rewinddir(folder.handle);
            hidden.clear();
            ListOpened(folder.handle, names, &hidden, &regular);
        }
        RemoveStaleTemporaryFilesAt(::dirfd(folder.handle), hidden);
    }
    NoteAddingMarks(hidden);
    {
        // The map is filled anew (as if emptied first, in the same order);
        // meetings read again reuse their entries' memory.
        struct Refill {
            MeetingMap& map;
            explicit Refill(MeetingMap& m) : map(m) { map.beginRefill(); }
            ~Refill() { map.endRefill(); }
        } refill(map_);
        map_.reserve(names.size());
        MeetingRecord record;
        // A meeting file is normally named after the id it holds. While one
        // file is read, the map's memory for the files after it is fetched,
        // a step at a time: with many meetings that memory is mostly not in
        // the cache.
        auto idOf = [&](std::size_t i) {
            const std::string_view name = names[i];
            return name.size() > 11 ? name.substr(7, name.size() - 11) : name;  // "meeting" id ".mtg"
        };
        constexpr std::size_t kProgressStep = 1000;
        const int folderFd = ::dirfd(folder.handle);
        std::string again;
        FolderReader reader(folderFd, kMaxStoredFileBytes);
        reader.ReadAll(names, regular, [&](std::size_t i, std::string& bytes, int error, bool quick) {
            if (loadProgress_ && i % kProgressStep == 0 && i > 0 && !loadProgress_(i, names.size())) return false;
            const std::string& name = names[i];
            if (i + 2 < names.size()) map_.prefetch(idOf(i + 2), MeetingMap::Fetch::Slot);
            if (i + 1 < names.size()) map_.prefetch(idOf(i + 1), MeetingMap::Fetch::Entry);
            map_.prefetch(idOf(i), MeetingMap::Fetch::Texts);
            // A file that cannot be opened is passed over, as one that vanished
            // since the listing would be; one too large to be a meeting is
            // damaged, and is left unread.
            if (error != 0) {
                if (error == EFBIG) skipped_.push_back(SkippedFile{name, TooLargeReason()});
                return true;
            }
            std::string reason = CheckMeetingBytes(bytes, record);
            if (!reason.empty() && quick) {
                // Read without asking its type or size: before it counts as
                // damaged, the careful read has its say (a short read, a
                // file that became something else since the listing).
                int againError = 0;
                if (!ReadWholeFileAt(folderFd, name, again, &againError)) {
                    if (againError == EFBIG) skipped_.push_back(SkippedFile{name, TooLargeReason()});
                    return true;
                }
                reason = CheckMeetingBytes(again, record);
            }
            if (!reason.empty()) {
                skipped_.push_back(SkippedFile{name, std::move(reason)});
                return true;
            }
            // The later of two files with one id wins, and is the one written.
            if (name.size() == record.id.size() + 11 && name.starts_with("meeting") &&
                std::string_view(name).substr(7, record.id.size()) == record.id && name.ends_with(".mtg")) {
                if (!fileOf_.empty()) fileOf_.erase(record.id);
            } else {
                fileOf_[record.id] = name;
            }
            // A copy, so that `record` keeps its memory for the next file.
            map_.set(record.id, record);
            return true;
        });
    }
    if (loadProgress_) loadProgress_(names.size(), names.size());
    Notify(StoreChange::Reloaded, {});
}

void MeetingStore::TakeLoaded(MeetingStore& loaded) {
    map_ = std::move(loaded.map_);
    loaded.map_.clear();
    skipped_ = std::move(loaded.skipped_);
    loadError_ = std::move(loaded.loadError_);
    fileOf_ = std::move(loaded.fileOf_);
    marksSeen_ = std::move(loaded.marksSeen_);
    loaded.skipped_.clear();
    loaded.loadError_.clear();
    loaded.fileOf_.clear();
    loaded.marksSeen_.clear();
    Notify(StoreChange::Reloaded, {});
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

StoreStatus MeetingStore::SaveMeetingFile(const MeetingRecord& record) const {
    if (!IsStorableMeetingId(record.id)) {
        return Failure(record.id, "the meeting id cannot be used in a file name");
    }
    const std::string path = MeetingFilePath(record.id);
    std::string error;
    if (!CommitBytes(path, EncodeMeeting(record), &error)) return Failure(path, error);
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

StoreStatus MeetingStore::ModifyMeeting(const MeetingRecord& record) {
    StoreStatus saved = SaveMeetingFile(record);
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
