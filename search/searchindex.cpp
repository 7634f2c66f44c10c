#include "search/searchindex.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "search/statement.h"
#include "search/syncstate.h"
#include "search/wordlist.h"

namespace krx::search {
namespace {

// Raised when the tables change shape: an index of another version is remade.
constexpr int kSchemaVersion = 4;
// How long a writer waits for another one before it gives up.
constexpr int kBusyMilliseconds = 10000;

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
    // Every word of the text index (see WordsStartedBy).
    "CREATE TABLE IF NOT EXISTS words(word TEXT PRIMARY KEY) WITHOUT ROWID;"
    // One row per meeting: the file it was read from, that file's size and
    // time and the item files' (see ItemStamps), and what a result lists.
    // A meeting's rowid (the same in both tables) is minus its place in
    // date order: its date as yyyymmddhhmmss followed by three digits that
    // tell apart meetings of one second, undated meetings below every dated
    // one. Rising rowids are newest first, the order the text index reads
    // fastest, so a search lists the newest matches without sorting and
    // stops after the first ones.
    // Its id and file are each unique (see kMeetingKeys).
    "CREATE TABLE IF NOT EXISTS meetings(rowid INTEGER PRIMARY KEY, id TEXT NOT NULL,"
    " file TEXT NOT NULL, size INTEGER, mtime INTEGER, inode INTEGER, items TEXT,"
    " date REAL, status INTEGER, sortkey INTEGER, title TEXT, venue TEXT);"
    // Every word's first letter and first two letters are indexed as well:
    // a query word that short would otherwise gather and merge the lists of
    // hundreds of words at each search.
    "CREATE VIRTUAL TABLE IF NOT EXISTS texts USING fts5(title, reference, venue, presided, notes,"
    " agenda, attendees, minutes, todos, tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2');";

// Made apart from the tables: an index built whole makes them once its
// meetings are in, by one sort, rather than one random insert per meeting.
const char kMeetingKeys[] =
    "CREATE UNIQUE INDEX IF NOT EXISTS meetings_id ON meetings(id);"
    "CREATE UNIQUE INDEX IF NOT EXISTS meetings_file ON meetings(file);";

// Larger pages; segments merged less eagerly while the index fills; and
// words gathered in memory in pieces that stay within the processor's
// cache (larger ones are slower to fill, smaller ones leave more pieces).
const char kTuning[] =
    "INSERT INTO texts(texts, rank) VALUES('pgsz', 8000);"
    "INSERT INTO texts(texts, rank) VALUES('hashsize', 8388608);"
    "INSERT INTO texts(texts, rank) VALUES('automerge', 16);"
    "INSERT INTO texts(texts, rank) VALUES('crisismerge', 64);";

std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string AbsolutePath(const std::string& folder) {
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved)) return resolved;
    std::error_code ignored;
    return std::filesystem::absolute(folder, ignored).lexically_normal().string();
}

bool MakeFolders(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return !error && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

void RemoveIndexFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

bool IsDamage(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

}  // namespace

std::string DefaultCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/') return std::string(cache) + "/kestrix";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/kestrix";
}

std::string IndexPathFor(const std::string& folder, const std::string& cacheFolder) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.index",
                  static_cast<unsigned long long>(Fnv1a(AbsolutePath(folder))));
    return cacheFolder + "/" + name;
}

SearchIndex::SearchIndex(const std::string& path) : path_(path) {
    if (path_ == kInMemory || !Open(true)) {
        if (!db_) OpenInMemory(path_ == kInMemory ? std::string() : note_);
    }
}

SearchIndex::~SearchIndex() { Close(); }

void SearchIndex::Close() {
    tokenizer_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SearchIndex::Exec(const char* sql) {
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    NoteError(code);
    return code == SQLITE_OK;
}

void SearchIndex::NoteError(int code) const {
    if (IsDamage(code & 0xff)) damaged_ = true;
}

bool MakeMeetingKeys(sqlite3* db) { return sqlite3_exec(db, kMeetingKeys, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool MakeSchema(sqlite3* db, bool withKeys) {
    auto exec = [db](const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; };
    exec("PRAGMA page_size = 8192");
    // Two programs opening a new index at once: one makes it, the other
    // waits and finds it made.
    if (!exec("BEGIN IMMEDIATE")) return false;
    if (!exec(kSchema) || (withKeys && !exec(kMeetingKeys)) || !exec(kTuning) ||
        !exec("PRAGMA user_version = " + std::to_string(kSchemaVersion))) {
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}

bool SearchIndex::CreateSchema() {
    const bool made = MakeSchema(db_);
    if (!made) NoteError(sqlite3_extended_errcode(db_));
    return made;
}

bool SearchIndex::OpenFile() {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) return false;
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    {
        Statement mode(db_, "PRAGMA journal_mode = WAL");
        if (mode.step() != SQLITE_ROW || mode.text(0) != "wal") return false;
    }
    Exec("PRAGMA synchronous = NORMAL");
    // Filling the index merges its segments over and over: room for them.
    Exec("PRAGMA cache_size = -32768");
    SetCheckpointing();
    std::int64_t found = 0;
    {
        Statement version(db_, "PRAGMA user_version");
        if (version.step() != SQLITE_ROW) return false;
        found = version.int64(0);
    }
    if (found == 0) return CreateSchema();
    if (found != kSchemaVersion) {
        note_ = "the search index was made by another version and is made again";
        return false;
    }
    return true;
}

bool SearchIndex::Open(bool deferNew) {
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    if (!MakeFolders(folder)) {
        note_ = "the cache folder " + folder + " cannot be written; the search index is kept in memory";
        return false;
    }
    struct stat info{};
    if (deferNew && ::stat(path_.c_str(), &info) != 0 && errno == ENOENT) {
        unmade_ = true;
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return false;
        return CreateSchema();
    }
    unmade_ = false;
    // A file that is damaged or of another version is made anew, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (OpenFile()) return true;
        const int code = db_ ? sqlite3_extended_errcode(db_) & 0xff : SQLITE_CANTOPEN;
        Close();
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            note_ = "the search index " + path_ + " is locked by another program; it is kept in memory";
            return false;
        }
        if (attempt == 0 && (IsDamage(code) || !note_.empty() || code == SQLITE_ERROR)) {
            if (note_.empty()) note_ = "the search index was damaged and is made again";
            RemoveIndexFiles(path_);
            continue;
        }
        note_ = "the search index " + path_ + " cannot be written; it is kept in memory";
        return false;
    }
    return false;
}

void SearchIndex::OpenInMemory(std::string why) {
    Close();
    inMemory_ = true;
    note_ = std::move(why);
    sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    CreateSchema();
}

void SearchIndex::Remake(std::string why) {
    Close();
    damaged_ = false;
    if (inMemory_) {
        OpenInMemory(note_);
        return;
    }
    RemoveIndexFiles(path_);
    note_ = std::move(why);
    if (!Open(true) && !db_) OpenInMemory(note_);
}

std::size_t SearchIndex::meetingCount() const {
    Statement count(db_, "SELECT count(*) FROM meetings");
    const int code = count.step();
    NoteError(code);
    return code == SQLITE_ROW ? static_cast<std::size_t>(count.int64(0)) : 0;
}

bool SearchIndex::isBuilt() const {
    Statement built(db_, "SELECT value FROM meta WHERE key = 'folder'");
    const int code = built.step();
    NoteError(code);
    return code == SQLITE_ROW;
}

}  // namespace krx::search
