/*
 * Turns the size, modification time and inode of a folder's files into stamps that can be compared
 * later. ScanFolder() goes through the directory once and calls stat only for names that fit,
 * while StampOf() and ReadStampedAt() handle a single file. They share StampFrom(), and both forms
 * of ItemStamps() share JoinItemStamps(), so a scan and the unchanged files give the same text.
 * Links are followed throughout, so a stamp describes the file behind the link.
 */
#include "search/folderscan.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/archive.h"
#include "storage/itemfiles.h"

namespace krx::search {
namespace {

// This order is the order of the stamps in the joined text; changing it makes texts built earlier
// compare as different.
constexpr ItemKind kKinds[] = {ItemKind::Agenda, ItemKind::Attendees, ItemKind::Minutes, ItemKind::Todos};

bool EndsWithMtg(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string_view ext = name.substr(name.size() - 4);
    // Setting bit 0x20 lowers an ASCII capital: 'M' is 0x4D and becomes 0x6D, 'm'. So ".MTG" and
    // ".mtg" both fit.
    return ext[0] == '.' && (ext[1] | 0x20) == 'm' && (ext[2] | 0x20) == 't' && (ext[3] | 0x20) == 'g';
}

bool IsItemName(std::string_view name) {
    for (const ItemKind k : kKinds) {
        const std::string_view prefix = ItemPrefix(k), ext = ItemExtension(k);
        // The name must be strictly longer than both parts together, so they cannot overlap and an
        // id of at least one character remains between them.
        if (name.size() > prefix.size() + ext.size() && name.starts_with(prefix) && name.ends_with(ext)) return true;
    }
    return false;
}

FileStamp StampFrom(const struct stat& info) {
    return FileStamp{static_cast<std::int64_t>(info.st_size),
                     static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
                     static_cast<std::int64_t>(info.st_ino)};
}

// With only an agenda file of 12 bytes, changed at 2 s and 5 ns, inode 77, the text is
// "12.2000000005.77 - - -".
template <class Lookup>
std::string JoinItemStamps(std::string_view id, Lookup lookup) {
    const std::string trimmed = TrimmedId(id);
    std::string text;
    for (const ItemKind k : kKinds) {
        if (!text.empty()) text += ' ';
        std::string name(ItemPrefix(k));
        name.append(trimmed).append(ItemExtension(k));
        text += StampText(lookup(name));
    }
    return text;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path.append(name);
    return path;
}

}  // namespace

std::string StampText(const std::optional<FileStamp>& stamp) {
    if (!stamp) return "-";
    return std::to_string(stamp->size) + '.' + std::to_string(stamp->mtimeNs) + '.' + std::to_string(stamp->inode);
}

bool ReadStampedAt(int folderFd, const std::string& name, std::string& bytes, FileStamp& stamp) {
    bytes.clear();
    int fd;
    do {
        // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe; the S_ISREG
        // test then refuses it.
        fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat info{};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::size_t>(info.st_size) <= kMaxStoredFileBytes;
    if (ok) {
        stamp = StampFrom(info);
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        // Files are replaced whole, never grown in place: the size read
        // when opened is all there is, a shorter read means it shrank.
        while (ok && got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            // A read of 0 cuts the buffer to what arrived, which ends the loop and still counts as
            // success. The stamp keeps the size seen at opening, so the shrunken file differs from
            // it at the next check.
            if (n > 0) got += static_cast<std::size_t>(n);
            else if (n < 0 && errno == EINTR) continue;
            else if (n == 0) bytes.resize(got);
            else ok = false;
        }
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

FolderScan ScanFolder(const std::string& folder) {
    FolderScan scan;
    DIR* handle = ::opendir(folder.c_str());
    if (!handle) {
        scan.error = std::strerror(errno);
        return scan;
    }
    // The descriptor belongs to the directory handle and is closed with it.
    const int fd = ::dirfd(handle);
    while (const dirent* entry = ::readdir(handle)) {
        const std::string_view name(entry->d_name);
        const bool meeting = EndsWithMtg(name);
        if (!meeting && !IsItemName(name)) continue;
        // Spares a stat for a plain directory. Links, and file systems that report no type, are
        // left to the S_ISDIR test below.
        if (entry->d_type == DT_DIR) continue;
        struct stat info{};
        // Links are followed, as reading the file does.
        if (::fstatat(fd, entry->d_name, &info, 0) != 0 || S_ISDIR(info.st_mode)) continue;
        (meeting ? scan.meetingFiles : scan.itemFiles).emplace(std::string(name), StampFrom(info));
    }
    ::closedir(handle);
    scan.ok = true;
    return scan;
}

std::optional<FileStamp> StampOf(const std::string& folder, std::string_view name) {
    struct stat info{};
    if (::stat(JoinPath(folder, name).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
    return StampFrom(info);
}

// Touches no disk: the answer is as old as the scan.
std::string ItemStamps(const FolderScan& scan, std::string_view id) {
    return JoinItemStamps(id, [&](const std::string& name) -> std::optional<FileStamp> {
        const auto it = scan.itemFiles.find(name);
        if (it == scan.itemFiles.end()) return std::nullopt;
        return it->second;
    });
}

std::string ItemStamps(const std::string& folder, std::string_view id) {
    return JoinItemStamps(id, [&](const std::string& name) { return StampOf(folder, name); });
}

}  // namespace krx::search
