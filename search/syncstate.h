#pragma once
// What a check of the index against its folder needs on every path: the
// folder's name and stamp, and the marks a complete check leaves behind.
#include <optional>
#include <string>

#include <time.h>

struct sqlite3;

namespace krx::search {

// Makes the tables of an empty index (of this program's version); without
// `withKeys`, not yet the unique keys of its meetings (MakeMeetingKeys).
bool MakeSchema(sqlite3* db, bool withKeys = true);
bool MakeMeetingKeys(sqlite3* db);

std::string AbsoluteFolder(const std::string& folder);

// The folder's own time and inode, as Check::FolderFirst compares them.
std::optional<std::string> FolderStamp(const std::string& folder);

// Marks the index as complete for `folder` (named `absolute`), inside the
// check's transaction; and, when the folder's time `stampBefore` (taken
// before the check began at `checkStart`) is old enough and unchanged, as
// settled at that time.
bool MarkChecked(sqlite3* db, const std::string& folder, const std::string& absolute,
                 const std::optional<std::string>& stampBefore, const timespec& checkStart);

struct FolderFd {
    int fd;
    explicit FolderFd(const std::string& path);
    ~FolderFd();
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;
};

}  // namespace krx::search
