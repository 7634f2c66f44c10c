/*
 * Turns a folder into a comparable stamp of its time and inode, and records in the index's meta
 * table which folder a check covered and, when that folder held still meanwhile, the stamp it
 * settled at.
 */
#include "search/syncstate.h"

#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "search/statement.h"

namespace krx::search {
namespace {

// Whether a folder time is old enough to stand for everything seen after
// it: a change in the same tick of the file system's clock would not move it.
bool SettledBefore(const std::string& folder, const timespec& checkStart) {
    struct stat info{};
    if (::stat(folder.c_str(), &info) != 0) return false;
    // Whole seconds are compared: with a folder time of 100, a check started at 103 counts as
    // settled, one started at 102 does not.
    return info.st_mtim.tv_sec + 2 < checkStart.tv_sec;
}

}  // namespace

std::string AbsoluteFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    return ::realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

std::optional<std::string> FolderStamp(const std::string& folder) {
    struct stat info{};
    if (::stat(folder.c_str(), &info) != 0) return std::nullopt;
    // Meant for comparing as text; the inode tells apart a folder swapped for another with the
    // same time.
    return std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec) + '.' +
           std::to_string(info.st_ino);
}

bool MarkChecked(sqlite3* db, const std::string& folder, const std::string& absolute,
                 const std::optional<std::string>& stampBefore, const timespec& checkStart) {
    Statement mark(db, "INSERT OR REPLACE INTO meta(key, value) VALUES('folder', ?1)");
    if (mark.bind(1, absolute).step() != SQLITE_DONE) return false;
    if (stampBefore && SettledBefore(folder, checkStart) && FolderStamp(folder) == stampBefore) {
        Statement settled(db, "INSERT OR REPLACE INTO meta(key, value) VALUES('settled', ?1)");
        return settled.bind(1, *stampBefore).step() == SQLITE_DONE;
    }
    // Drops the mark an earlier check may have left, which this one could not confirm.
    return sqlite3_exec(db, "DELETE FROM meta WHERE key = 'settled'", nullptr, nullptr, nullptr) == SQLITE_OK;
}

FolderFd::FolderFd(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

FolderFd::~FolderFd() {
    if (fd >= 0) ::close(fd);
}

}  // namespace krx::search
