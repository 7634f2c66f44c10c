#pragma once
// One listing of a meeting folder with the size and modification time of
// every meeting and item file: what the index compares with what it holds,
// so that an unchanged meeting is never read again.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "storage/meeting.h"

namespace krx::search {

struct FileStamp {
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    // A file replaced whole (as every save does) has a new inode, which
    // tells a change that kept the size within one tick of the clock.
    std::int64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

struct FolderScan {
    bool ok = false;
    std::string error;                                     // errno text when the folder cannot be listed
    std::map<std::string, FileStamp, std::less<>> meetingFiles;  // "*.mtg" names
    std::map<std::string, FileStamp, std::less<>> itemFiles;     // item file names
};

// Lists `folder` and stamps its meeting and item files (one stat each).
FolderScan ScanFolder(const std::string& folder);

// The stamp of one file of `folder`; nullopt when there is none.
std::optional<FileStamp> StampOf(const std::string& folder, std::string_view name);

// Reads file `name` of the folder open as `folderFd` whole, with the stamp
// of the file it read (taken before its bytes: a write in between is seen
// as a change at the next check, never missed). False when there is no
// such regular file or it cannot be read.
bool ReadStampedAt(int folderFd, const std::string& name, std::string& bytes, FileStamp& stamp);

// One file's part of ItemStamps ("-" for a missing file).
std::string StampText(const std::optional<FileStamp>& stamp);

// The four item files of meeting `id` as one text ("size.mtime.inode" each, "-"
// for a missing file), taken from a scan, or from the files themselves.
std::string ItemStamps(const FolderScan& scan, std::string_view id);
std::string ItemStamps(const std::string& folder, std::string_view id);

}  // namespace krx::search
