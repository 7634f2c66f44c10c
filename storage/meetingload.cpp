// Loading a folder of meetings: one listing, then every meeting file read
// into the map, with what writers left behind cleaned up first.
#include "storage/meetingstore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include "storage/archive.h"
#include "storage/filecommit.h"
#include "storage/meetingreader.h"

namespace krx {

namespace {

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


// The listing of a large folder (a name of some thirty bytes a file) lies
// below the meetings on the heap once it is freed; the allocator keeps such
// pages unless asked. A small folder's listing is not worth the walk.
void ReturnFreedMemory(std::size_t files) {
#if defined(__GLIBC__)
    if (files >= 10000) ::malloc_trim(0);
#else
    (void)files;
#endif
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
        // A meeting file is normally named after the id it holds. While one
        // file is taken, the map's memory for the files after it is fetched,
        // a step at a time: with many meetings that memory is mostly not in
        // the cache.
        auto idOf = [&](std::size_t i) {
            const std::string_view name = names[i];
            return name.size() > 11 ? name.substr(7, name.size() - 11) : name;  // "meeting" id ".mtg"
        };
        constexpr std::size_t kProgressStep = 1000;
        ReadMeetingFiles(::dirfd(folder.handle), names, regular, [&](std::size_t i, ReadMeeting& file) {
            if (loadProgress_ && i % kProgressStep == 0 && i > 0 && !loadProgress_(i, names.size())) return false;
            const std::string& name = names[i];
            if (i + 2 < names.size()) map_.prefetch(idOf(i + 2), MeetingMap::Fetch::Slot);
            if (i + 1 < names.size()) map_.prefetch(idOf(i + 1), MeetingMap::Fetch::Entry);
            map_.prefetch(idOf(i), MeetingMap::Fetch::Texts);
            // One that could not be read is passed over, as one that vanished
            // since the listing would be; one too large to be a meeting is
            // damaged, and was left unread.
            switch (file.kind) {
            case ReadMeeting::Kind::Unreadable:
                return true;
            case ReadMeeting::Kind::TooLarge:
                skipped_.push_back(SkippedFile{name, TooLargeReason()});
                return true;
            case ReadMeeting::Kind::Damaged:
                skipped_.push_back(SkippedFile{name, std::move(file.reason)});
                return true;
            case ReadMeeting::Kind::Meeting:
                break;
            }
            const MeetingRecord& record = file.record;
            // The later of two files with one id wins, and is the one written.
            if (name.size() == record.id.size() + 11 && name.starts_with("meeting") &&
                std::string_view(name).substr(7, record.id.size()) == record.id && name.ends_with(".mtg")) {
                if (!fileOf_.empty()) fileOf_.erase(record.id);
            } else {
                fileOf_[record.id] = name;
            }
            // A copy, so that the slot keeps its memory for the next file read into it.
            map_.set(record.id, record);
            return true;
        });
    }
    if (loadProgress_) loadProgress_(names.size(), names.size());
    const std::size_t listed = names.size();
    names = {};
    hidden = {};
    regular = {};
    ReturnFreedMemory(listed);
    Notify(StoreChange::Reloaded, {});
}

namespace {
bool SameRecord(const MeetingRecord& a, const MeetingRecord& b) {
    return a.id == b.id && a.reference == b.reference && a.date == b.date && a.title == b.title && a.venue == b.venue &&
           a.presidedBy == b.presidedBy && a.notes == b.notes && a.iconIndex == b.iconIndex;
}
}  // namespace

StoreStatus MeetingStore::ReloadMeeting(std::string_view id) {
    if (!IsStorableMeetingId(id)) return StoreStatus{false, std::string(id), "the meeting id cannot be used in a file name"};
    const std::string key(id);
    const std::string path = MeetingFilePath(key);
    const MeetingRecord* held = map_.find(key);
    std::optional<OleDateTime> before;
    if (held) before = held->date;
    std::string bytes;
    int error = 0;
    if (!ReadWholeFile(path, bytes, &error)) {
        if (error != ENOENT) return StoreStatus{false, path, std::strerror(error)};
        if (!held) return StoreStatus{true, path, {}};
        map_.remove(key);
        fileOf_.erase(key);
        Notify(StoreChange::Deleted, key, before, std::nullopt);
        return StoreStatus{true, path, {}};
    }
    MeetingRecord record;
    if (const std::string reason = CheckMeetingBytes(bytes, record); !reason.empty() || record.id != key)
        return StoreStatus{false, path, reason.empty() ? "the meeting file holds another meeting's id" : reason};
    if (!held || !SameRecord(*held, record)) {
        const OleDateTime date = record.date;
        map_.set(key, std::move(record));
        Notify(held ? StoreChange::Modified : StoreChange::Added, key, before, date);
    }
    Notify(StoreChange::ItemsWritten, key);
    return StoreStatus{true, path, {}};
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

}  // namespace krx
