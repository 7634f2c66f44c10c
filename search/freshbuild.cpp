// Making an index from nothing. It is built whole in a file of its own,
// without a journal and without waiting for the disk (nothing else reads
// that file, and one that is never finished is thrown away), with the
// meetings given in rowid order; only then is it moved into place, so a
// crash leaves no index or a complete one, never half of one.
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "search/orderedreader.h"
#include "search/searchindex.h"
#include "search/statement.h"
#include "search/syncstate.h"
#include "storage/meetingstore.h"

namespace krx::search {
namespace {

constexpr std::size_t kProgressStep = 500;

// Held by the one program building an index file: the file it builds in.
// Another that finds it held waits, then takes what was built.
class BuildLock {
public:
    explicit BuildLock(std::string path) : path_(std::move(path)) {}
    ~BuildLock() { Release(); }
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;

    enum class Result { Held, Busy, Failed };
    Result TryTake() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd_ < 0) return Result::Failed;
            if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
                Release();
                return errno == EWOULDBLOCK ? Result::Busy : Result::Failed;
            }
            // The name may have been moved into place (or replaced) between
            // the open and the lock: then the lock is on the wrong file.
            struct stat held{}, named{};
            if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
                held.st_dev == named.st_dev && held.st_nlink == 1) {
                // Whatever a build that never finished left is dropped.
                if (::ftruncate(fd_, 0) == 0) return Result::Held;
                Release();
                return Result::Failed;
            }
            if (held.st_nlink > 1) ::unlink(path_.c_str());  // a name left beside the index
            Release();
        }
        return Result::Failed;
    }
    int fd() const { return fd_; }
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Moves the built file to `target` unless a file is there already.
bool MoveIntoPlace(const std::string& built, const std::string& target) {
    if (::renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a second name, then the first goes.
    if (::link(built.c_str(), target.c_str()) != 0) return false;
    ::unlink(built.c_str());
    return true;
}

enum class Filled { Complete, Stopped, Failed };

// Writes every meeting of `folder` into the empty index `db`, in one
// transaction. Stopped by `progress`, the meetings written so far are kept.
Filled FillEmpty(sqlite3* db, const std::string& folder, const Progress& progress) {
    const std::optional<std::string> folderStamp = FolderStamp(folder);
    timespec checkStart{};
    ::clock_gettime(CLOCK_REALTIME, &checkStart);
    std::vector<std::string> files;
    if (!ListMeetingFiles(folder, files)) return Filled::Failed;
    const FolderFd dir(folder);
    if (dir.fd < 0) return Filled::Failed;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return Filled::Failed;
    Statement addMeeting(db,
                         "INSERT INTO meetings(rowid, id, file, size, mtime, inode, items, date, status, sortkey, title,"
                         " venue) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    Statement addTexts(db,
                       "INSERT INTO texts(rowid, title, reference, venue, presided, notes, agenda, attendees, minutes,"
                       " todos) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    auto run = [](Statement& s) {
        const int code = s.step();
        s.reset();
        return code == SQLITE_DONE;
    };
    bool ok = addMeeting.ok() && addTexts.ok();
    bool stopped = false;
    {
        const Tokenizer tokenizer(db);
        OrderedReader reader(folder, dir.fd, std::move(files), tokenizer);
        const std::size_t total = reader.count();
        std::size_t done = 0;
        while (ok) {
            if (done > 0 && done % kProgressStep == 0 && progress && !progress(done, total)) {
                stopped = true;
                break;
            }
            std::optional<OrderedMeeting> m = reader.Next();
            if (!m) break;
            const MeetingRecord& r = m->texts.record;
            // The meeting outlives both writes: its texts are not copied.
            addMeeting.bind(1, m->row).bind(2, r.id).bindStatic(3, m->file).bind(4, m->stamp.size);
            addMeeting.bind(5, m->stamp.mtimeNs).bind(6, m->stamp.inode).bindStatic(7, m->items);
            addMeeting.bind(8, r.date.value()).bind(9, std::int64_t{r.date.rawStatus()});
            if (const std::optional<std::int64_t> key = SortKey(r.date)) addMeeting.bind(10, *key);
            else addMeeting.bindNull(10);
            addMeeting.bindStatic(11, m->texts.fields[Title]).bindStatic(12, m->texts.fields[Venue]);
            addTexts.bind(1, m->row);
            for (int f = 0; f < kFieldCount; ++f)
                addTexts.bindStatic(f + 2, m->texts.fields[static_cast<std::size_t>(f)]);
            ok = run(addMeeting) && run(addTexts);
            ++done;
        }
        if (ok && !stopped && progress) progress(total, total);
        // Also when stopped: the words gathered cover every meeting
        // written, and every later write adds its own.
        if (ok) {
            if (stopped) reader.Stop();
            ok = tokenizer.ok() && StoreWords(db, reader.words()) &&
                 sqlite3_exec(db, "INSERT OR REPLACE INTO meta(key, value) VALUES('words', 'all')", nullptr, nullptr,
                              nullptr) == SQLITE_OK;
        }
    }
    // Ids and files are unique by now: the order dropped every file but
    // one of an id, and a file holds one meeting.
    ok = ok && MakeMeetingKeys(db);
    if (ok && !stopped) ok = MarkChecked(db, folder, AbsoluteFolder(folder), folderStamp, checkStart);
    if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Filled::Failed;
    }
    return stopped ? Filled::Stopped : Filled::Complete;
}

Filled BuildFile(const std::string& path, const std::string& folder, const Progress& progress) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return Filled::Failed;
    }
    // The file grows at its end while it fills (merging waits until it is
    // filled): a cache of a few megabytes does. One of 64 MB built no
    // faster and doubled what the program held (207 MB at 100,000
    // meetings, against 92 MB).
    const bool set = sqlite3_exec(db,
                                  "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                                  " PRAGMA locking_mode = EXCLUSIVE; PRAGMA cache_size = -8192",
                                  nullptr, nullptr, nullptr) == SQLITE_OK;
    // No merging while it fills (the pieces are merged later, a little at
    // each change, as usual).
    const bool made = set && MakeSchema(db, false) &&
                      sqlite3_exec(db, "INSERT INTO texts(texts, rank) VALUES('automerge', 0)", nullptr, nullptr,
                                   nullptr) == SQLITE_OK;
    Filled filled = made ? FillEmpty(db, folder, progress) : Filled::Failed;
    if (filled != Filled::Failed &&
        sqlite3_exec(db, "INSERT INTO texts(texts, rank) VALUES('automerge', 16)", nullptr, nullptr, nullptr) != SQLITE_OK)
        filled = Filled::Failed;
    return sqlite3_close_v2(db) == SQLITE_OK ? filled : Filled::Failed;
}

}  // namespace

std::optional<bool> SearchIndex::BuildFresh(const std::string& folder, const Progress& progress) {
    if (inMemory_) {
        // Nothing to move: the index in memory is filled as it is.
        const Filled filled = FillEmpty(db_, folder, progress);
        return filled == Filled::Complete;
    }
    BuildLock lock(path_ + ".build");
    BuildLock::Result taken;
    while ((taken = lock.TryTake()) == BuildLock::Result::Busy) {
        // Another program is building this index: its result is taken below.
        if (progress && !progress(0, 0)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    struct stat info{};
    const bool made = ::stat(path_.c_str(), &info) == 0;
    Filled filled = Filled::Failed;
    if (!made && taken == BuildLock::Result::Held) {
        filled = BuildFile(path_ + ".build", folder, progress);
        // The build was not written to the disk as it went: all of it is,
        // before its name says it is the index.
        if (filled != Filled::Failed && ::fdatasync(lock.fd()) != 0) filled = Filled::Failed;
        if (filled != Filled::Failed) {
            // A log without its index (someone removed the index) must not be
            // read as the new one's.
            for (const char* suffix : {"-wal", "-shm", "-journal"}) ::unlink((path_ + suffix).c_str());
            if (!MoveIntoPlace(path_ + ".build", path_)) filled = Filled::Failed;
        }
    }
    // Whatever was not moved into place goes, while this program still
    // holds the name.
    if (taken == BuildLock::Result::Held && filled == Filled::Failed) ::unlink((path_ + ".build").c_str());
    lock.Release();
    // Open what is there now: the file just built, one another program
    // built meanwhile, or (when building failed) a new one filled the
    // ordinary way.
    Close();
    unmade_ = false;
    if (!Open(false) && !db_) OpenInMemory(note_);
    if (filled == Filled::Complete) return true;
    if (filled == Filled::Stopped) return false;
    return std::nullopt;
}

}  // namespace krx::search
