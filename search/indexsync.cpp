// Bringing the index up to date with the meeting files.
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "search/folderscan.h"
#include "search/readahead.h"
#include "search/searchindex.h"
#include "search/statement.h"
#include "search/syncstate.h"
#include "search/wordlist.h"
#include "search/orderedreader.h"
#include "storage/archive.h"
#include "storage/meetingstore.h"

namespace krx::search {
namespace {

// Meetings read per transaction: short enough that another writer waits
// little, long enough that commits cost little.
constexpr std::size_t kBatch = 4000;
// How often a long check says how far it is (and may be stopped).
constexpr std::size_t kProgressStep = 500;

// The statements one pass of writing uses, prepared once.
class Writer {
public:
    explicit Writer(sqlite3* db)
        : find_(db, "SELECT rowid FROM meetings WHERE id = ?1 OR file = ?2"),
          lastOfSecond_(db, "SELECT min(rowid) FROM meetings WHERE rowid BETWEEN ?1 AND ?2"),
          dropMeeting_(db, "DELETE FROM meetings WHERE rowid = ?1"),
          dropTexts_(db, "DELETE FROM texts WHERE rowid = ?1"),
          addMeeting_(db,
                      "INSERT INTO meetings(rowid, id, file, size, mtime, inode, items, date, status, sortkey, title, venue)"
                      " VALUES(?12, ?1, ?2, ?3, ?4, ?11, ?5, ?6, ?7, ?8, ?9, ?10)"),
          addTexts_(db,
                    "INSERT INTO texts(rowid, title, reference, venue, presided, notes, agenda, attendees, minutes,"
                    " todos) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
          db_(db),
          tokenizer_(db) {}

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
            std::erase_if(pending_, [row](const Pending& p) { return p.row == row; });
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
        const std::optional<std::int64_t> key = SortKey(r.date);
        if (key) addMeeting_.bind(8, *key);
        else addMeeting_.bindNull(8);
        addMeeting_.bind(9, t.fields[Title]).bind(10, t.fields[Venue]);
        std::int64_t row = 0;
        if (!FreeRow(key, row)) return false;
        addMeeting_.bind(12, row);
        if (!Run(addMeeting_)) return false;
        WordSet words;
        for (const std::string& field : t.fields) CollectWords(tokenizer_, field, words);
        if (!tokenizer_.ok() || !StoreWords(db_, words)) return Failed(SQLITE_ERROR);
        pending_.push_back(Pending{row, t.fields});
        return true;
    }

    // Writes the texts of the meetings put since the last call, in rowid
    // order: the text index keeps what it is given in memory only while the
    // rowids rise, and writes it out at every step back, which would make a
    // build of many meetings write (and then merge) one small piece each.
    bool Flush() {
        std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.row < b.row; });
        for (const Pending& p : pending_) {
            addTexts_.bind(1, p.row);
            for (int f = 0; f < kFieldCount; ++f) addTexts_.bind(f + 2, p.fields[static_cast<std::size_t>(f)]);
            if (!Run(addTexts_)) return false;
        }
        pending_.clear();
        return true;
    }

private:
    // The next free rowid of the meeting's second (see the schema): places
    // in date order are counted here, rowids are minus them.
    bool FreeRow(const std::optional<std::int64_t>& key, std::int64_t& row) {
        const std::int64_t first = key ? *key * kPerSecond : 1;
        const std::int64_t last = key ? first + kPerSecond - 1 : kUndatedRows;
        lastOfSecond_.bind(1, -last).bind(2, -first);
        const int code = lastOfSecond_.step();
        const bool none = code == SQLITE_ROW && lastOfSecond_.isNull(0);
        const std::int64_t used = code == SQLITE_ROW && !none ? -lastOfSecond_.int64(0) : 0;
        lastOfSecond_.reset();
        if (code != SQLITE_ROW) return Failed(code);
        // More meetings in one second than the digits tell apart: before
        // the newest ones (they still list, a little out of order).
        std::int64_t place = none ? first : used < last ? used + 1 : 0;
        if (place == 0) {
            Statement top(db_, "SELECT 1 - min(rowid) FROM meetings");
            if (top.step() != SQLITE_ROW) return Failed(SQLITE_ERROR);
            place = top.int64(0);
        }
        row = -place;
        return true;
    }

    static constexpr std::int64_t kPerSecond = OrderedReader::kPerSecond;
    static constexpr std::int64_t kUndatedRows = OrderedReader::kUndatedRows;

    bool Run(Statement& s) {
        const int code = s.step();
        s.reset();
        return code == SQLITE_DONE || Failed(code);
    }
    bool Failed(int code) {
        error_ = code;
        return false;
    }

    struct Pending {
        std::int64_t row;
        std::array<std::string, kFieldCount> fields;
    };
    Statement find_, lastOfSecond_, dropMeeting_, dropTexts_, addMeeting_, addTexts_;
    std::vector<Pending> pending_;
    sqlite3* db_;
    Tokenizer tokenizer_;
    int error_ = SQLITE_OK;
};

struct Row {
    std::string id;
    FileStamp stamp;
    std::string items;
};

}  // namespace

// Many meetings to read: the log is copied into the index (and flushed to
// disk) every few steps instead of at nearly every one.
struct SpacedCheckpoints {
    SearchIndex& index;
    bool spaced;
    SpacedCheckpoints(SearchIndex& i, bool many) : index(i), spaced(many) {
        if (spaced && !index.checkpointsElsewhere_) index.Exec("PRAGMA wal_autocheckpoint = 25000");
    }
    ~SpacedCheckpoints() {
        if (!spaced || index.checkpointsElsewhere_) return;
        index.SetCheckpointing();
        index.Exec("PRAGMA wal_checkpoint(PASSIVE)");
    }
};

bool SearchIndex::Sync(const std::string& folder, const Progress& progress, Check check) {
    if (damaged_) Remake("the search index was damaged and is made again");
    // An index made from nothing is built whole, in rowid order.
    const auto fresh = [this] { return unmade_ || (inMemory_ && meetingCount() == 0 && !isBuilt()); };
    if (fresh()) {
        std::optional<bool> built = BuildFresh(folder, progress);
        // A file that could not be built whole may have left an index in
        // memory, which is filled whole; otherwise the ordinary way below.
        if (!built && fresh()) built = BuildFresh(folder, progress);
        if (built) return *built;
    }
    const std::optional<std::string> folderStamp = FolderStamp(folder);
    timespec checkStart{};
    ::clock_gettime(CLOCK_REALTIME, &checkStart);
    if (check == Check::FolderFirst && folderStamp && !damaged_) {
        Statement settled(db_, "SELECT count(*) FROM meta WHERE (key = 'folder' AND value = ?1) OR (key = 'settled' AND value = ?2)");
        if (settled.bind(1, AbsoluteFolder(folder)).bind(2, *folderStamp).step() == SQLITE_ROW && settled.int64(0) == 2)
            return true;
    }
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
    std::vector<std::string> names;
    names.reserve(total);
    for (const auto* entry : work) names.push_back(entry->first);
    ReadAhead reader(dir.fd, std::move(names));
    SpacedCheckpoints checkpoints(*this, total > kBatch);
    auto commit = [&] {
        if (writer.Flush()) return Exec("COMMIT");
        NoteError(writer.lastError());
        return false;
    };
    for (std::size_t done = 0; done < total; ++done) {
        if (done > 0 && done % kProgressStep == 0 && progress && !progress(done, total)) {
            // Stopped: what is read so far is kept.
            return commit() || rollback();
        }
        if (done > 0 && done % kBatch == 0) {
            if (!commit()) return rollback();
            if (!Exec("BEGIN IMMEDIATE")) return false;
        }
        const std::string& file = work[done]->first;
        const std::optional<MeetingTexts> texts = reader.Next();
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
    if (!writer.Flush()) {
        NoteError(writer.lastError());
        return rollback();
    }
    if (!MarkChecked(db_, folder, absolute, folderStamp, checkStart)) return rollback();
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
    const bool written = writer.ok() &&
                         (texts ? writer.Put(fileName, *stamp, items, *texts) : writer.Drop({}, fileName)) &&
                         writer.Flush();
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
