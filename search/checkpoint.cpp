// Who copies the index's write-ahead log into the index file: the
// connection itself every thousand pages, or, for the connection that
// answers the user, another connection on another thread.
#include <sqlite3.h>

#include "search/searchindex.h"

namespace krx::search {
namespace {

constexpr int kAutoCheckpointPages = 1000;
constexpr int kBusyMilliseconds = 2000;

// After every commit: how many frames the log holds now.
int NoteFrames(void* frames, sqlite3*, const char*, int count) {
    *static_cast<std::size_t*>(frames) = count > 0 ? static_cast<std::size_t>(count) : 0;
    return SQLITE_OK;
}

}  // namespace

void SearchIndex::SetCheckpointing() {
    if (!db_ || inMemory_) return;
    if (checkpointsElsewhere_) {
        sqlite3_wal_autocheckpoint(db_, 0);
        // Replaces the hook the automatic checkpoints used.
        sqlite3_wal_hook(db_, NoteFrames, &walFrames_);
    } else {
        sqlite3_wal_autocheckpoint(db_, kAutoCheckpointPages);
    }
}

void SearchIndex::LeaveCheckpointsToOthers() {
    checkpointsElsewhere_ = true;
    SetCheckpointing();
}

bool SearchIndex::Checkpoint(const std::string& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    bool ok = sqlite3_open_v2(path.c_str(), &db, flags, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(db, kBusyMilliseconds);
        // The connection finds the file in WAL mode only once it has read it.
        ok = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (ok) {
        ok = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close_v2(db);
    return ok;
}

}  // namespace krx::search
