// Bringing the index up to date with the meeting files.
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "search/folderscan.h"
#include "search/searchindex.h"
#include "search/statement.h"
#include "storage/archive.h"
#include "storage/meetingstore.h"

namespace krx::search {
namespace {

// Meetings read per transaction: short enough that another writer waits
// little, long enough that commits cost little.
constexpr std::size_t kBatch = 500;

std::string AbsoluteFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    return ::realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

struct FolderFd {
    int fd;
    explicit FolderFd(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderFd() {
        if (fd >= 0) ::close(fd);
    }
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;
};

// The order results are listed in: yyyymmddhhmmss of the stored local time.
std::optional<std::int64_t> SortKey(const OleDateTime& date) {
    const auto p = date.parts();
    if (!p) return std::nullopt;
    return ((((std::int64_t{p->year} * 100 + p->month) * 100 + p->day) * 100 + p->hour) * 100 + p->minute) * 100 +
           p->second;
}

// The statements one pass of writing uses, prepared once.
class Writer {
public:
    explicit Writer(sqlite3* db)
        : find_(db, "SELECT rowid FROM meetings WHERE id = ?1 OR file = ?2"),
          dropMeeting_(db, "DELETE FROM meetings WHERE rowid = ?1"),
          dropTexts_(db, "DELETE FROM texts WHERE rowid = ?1"),
          addMeeting_(db,
                      "INSERT INTO meetings(id, file, size, mtime, inode, items, date, status, sortkey, title, venue)"
                      " VALUES(?1, ?2, ?3, ?4, ?11, ?5, ?6, ?7, ?8, ?9, ?10)"),
          addTexts_(db,
                    "INSERT INTO texts(rowid, title, reference, venue, presided, notes, agenda, attendees, minutes,"
                    " todos) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
          db_(db) {}

    bool ok() const { return find_.ok() && dropMeeting_.ok() && dropTexts_.ok() && addMeeting_.ok() && addTexts_.ok(); }
    int lastError() const { return error_; }

    // Takes out the meeting with this id and whatever was read from this file.
    bool Drop(std::string_view id, std::string_view file) {
        std::vector<std::int64_t> rows;
        find_.bind(1, id).bind(2, file);
        int code;
        while ((code = find_.step()) == SQLITE_ROW) rows.push_back(find_.int64(0));
        find_.reset();
        if (code != SQLITE_DONE) return Failed(code);
        for (const std::int64_t row : rows) {
            if (!Run(dropTexts_.bind(1, row)) || !Run(dropMeeting_.bind(1, row))) return false;
        }
        return true;
    }

    bool Put(const std::string& file, const FileStamp& stamp, const std::string& items, const MeetingTexts& t) {
        const MeetingRecord& r = t.record;
        if (!Drop(r.id, file)) return false;
        addMeeting_.bind(1, r.id).bind(2, file).bind(3, stamp.size).bind(4, stamp.mtimeNs).bind(5, items);
        addMeeting_.bind(11, stamp.inode);
        addMeeting_.bind(6, r.date.value()).bind(7, std::int64_t{r.date.rawStatus()});
        if (const auto key = SortKey(r.date)) addMeeting_.bind(8, *key);
        else addMeeting_.bindNull(8);
        addMeeting_.bind(9, t.fields[Title]).bind(10, t.fields[Venue]);
        if (!Run(addMeeting_)) return false;
        addTexts_.bind(1, static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_)));
        for (int f = 0; f < kFieldCount; ++f) addTexts_.bind(f + 2, t.fields[static_cast<std::size_t>(f)]);
        return Run(addTexts_);
    }

private:
    bool Run(Statement& s) {
        const int code = s.step();
        s.reset();
        return code == SQLITE_DONE || Failed(code);
    }
    bool Failed(int code) {
        error_ = code;
        return false;
    }

    Statement find_, dropMeeting_, dropTexts_, addMeeting_, addTexts_;
    sqlite3* db_;
    int error_ = SQLITE_OK;
};

struct Row {
    std::string id;
    FileStamp stamp;
    std::string items;
};

}  // namespace

bool SearchIndex::Sync(const std::string& folder, const Progress& progress) {
    if (damaged_) Remake("the search index was damaged and is made again");
    const FolderScan scan = ScanFolder(folder);
    if (!scan.ok) return false;
    const FolderFd dir(folder);
    if (dir.fd < 0) return false;
    const std::string absolute = AbsoluteFolder(folder);

    if (!Exec("BEGIN IMMEDIATE")) return false;
    auto rollback = [this] {
        Exec("ROLLBACK");
        return false;
    };
    {
        // An index that knew another folder (two names of one hash) starts empty.
        Statement known(db_, "SELECT value FROM meta WHERE key = 'folder'");
        if (known.step() == SQLITE_ROW && known.text(0) != absolute &&
            (!Exec("DELETE FROM meetings") || !Exec("DELETE FROM texts") || !Exec("DELETE FROM meta")))
            return rollback();
    }
    std::unordered_map<std::string, Row> rows;
    {
        Statement all(db_, "SELECT id, file, size, mtime, inode, items FROM meetings");
        int code;
        while ((code = all.step()) == SQLITE_ROW)
            rows.emplace(all.text(1), Row{all.text(0), FileStamp{all.int64(2), all.int64(3), all.int64(4)}, all.text(5)});
        NoteError(code);
        if (code != SQLITE_DONE) return rollback();
    }
    Writer writer(db_);
    if (!writer.ok()) return rollback();
    // Meetings whose file is gone.
    for (const auto& [file, row] : rows) {
        if (!scan.meetingFiles.contains(file) && !writer.Drop(row.id, file)) {
            NoteError(writer.lastError());
            return rollback();
        }
    }
    // Which files are read again, and which meeting each unchanged file holds.
    std::vector<const std::pair<const std::string, FileStamp>*> work;
    std::unordered_map<std::string, std::string> ownerOf;  // id -> unchanged file
    for (const auto& entry : scan.meetingFiles) {
        const auto row = rows.find(entry.first);
        if (row != rows.end() && row->second.stamp == entry.second && row->second.items == ItemStamps(scan, row->second.id))
            ownerOf.emplace(row->second.id, entry.first);
        else
            work.push_back(&entry);
    }
    rows.clear();
    const std::size_t total = work.size();
    for (std::size_t done = 0; done < total; ++done) {
        if (done % kBatch == 0 && done > 0) {
            if (!Exec("COMMIT")) return rollback();
            if (progress && !progress(done, total)) return false;
            if (!Exec("BEGIN IMMEDIATE")) return false;
        }
        const std::string& file = work[done]->first;
        const std::optional<MeetingTexts> texts = ReadMeetingTexts(dir.fd, file);
        bool written;
        if (!texts) {
            written = writer.Drop({}, file);
        } else {
            // Of two files with one id the later name holds the meeting, as loading takes it.
            const auto owner = ownerOf.find(texts->record.id);
            if (owner != ownerOf.end() && owner->second > file) continue;
            written = writer.Put(file, work[done]->second,
                                 ItemStamps(scan, texts->record.id), *texts);
        }
        if (!written) {
            NoteError(writer.lastError());
            return rollback();
        }
    }
    Statement mark(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES('folder', ?1)");
    if (mark.bind(1, absolute).step() != SQLITE_DONE) return rollback();
    if (!Exec("COMMIT")) return rollback();
    if (progress) progress(total, total);
    return true;
}

bool SearchIndex::UpdateMeeting(const std::string& folder, const std::string& fileName) {
    if (damaged_) return Sync(folder);
    const FolderFd dir(folder);
    if (dir.fd < 0) return false;
    const std::optional<FileStamp> stamp = StampOf(folder, fileName);
    std::string bytes;
    std::optional<MeetingTexts> texts;
    MeetingRecord record;
    std::string items;
    if (stamp && ReadWholeFileAt(dir.fd, fileName, bytes) && CheckMeetingBytes(bytes, record).empty()) {
        // The item files' times before their texts: a write in between is
        // seen as a change at the next check, never missed.
        items = ItemStamps(folder, record.id);
        texts = TextsFromBytes(dir.fd, bytes);
    }
    if (!Exec("BEGIN IMMEDIATE")) return false;
    Writer writer(db_);
    const bool written = writer.ok() && (texts ? writer.Put(fileName, *stamp, items, *texts) : writer.Drop({}, fileName));
    if (!written) {
        NoteError(writer.lastError());
        Exec("ROLLBACK");
        return false;
    }
    return Exec("COMMIT") || (Exec("ROLLBACK"), false);
}

bool SearchIndex::RemoveMeeting(std::string_view id) {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    Writer writer(db_);
    if (!writer.ok() || !writer.Drop(id, {})) {
        NoteError(writer.lastError());
        Exec("ROLLBACK");
        return false;
    }
    return Exec("COMMIT") || (Exec("ROLLBACK"), false);
}

}  // namespace krx::search
