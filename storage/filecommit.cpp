/*
 * Stores bytes under a file name by way of a temporary file in the same folder, and clears up
 * temporary files left behind. StageBytes writes and flushes the temporary file; CommitBytes then
 * renames it over the target, while CommitNewBytes and PublishStagedNew go through
 * PublishWithoutReplacing, which reports EEXIST for a taken name. The folder is flushed after the
 * rename, since the new name lives there. Cleanup depends on the naming scheme:
 * ParseTemporaryFileName must undo what TemporaryFileName builds, because the pid in the name
 * tells whether the writer is gone.
 */
#include "storage/filecommit.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/archive.h"
#include "storage/uidmap.h"

namespace krx {

namespace {

std::string Describe(const char* what, const std::string& path, int err) {
    return std::string(what) + " " + path + ": " + std::strerror(err);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write may take only part of the data: if 4 of 10 bytes go out, the next round starts at
        // byte 4 with 6 left.
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            // A signal that arrives before anything was written is no failure, so the same bytes
            // are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Folder part (with its slash, empty for a bare name) and file name of a path.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string NextTemporaryPath(const std::string& path) {
    // Shared by staging and MoveAside, so the names they make in this process differ by counter
    // even for the same target.
    static unsigned counter = 0;
    const auto [folder, base] = SplitPath(path);
    return folder + TemporaryFileName(base, static_cast<long>(::getpid()), ++counter);
}

// Opens a new file beside `path` whose name no other writer uses.
int CreateTemporary(const std::string& path, std::string& tempPath) {
    // Each attempt takes the next counter value, so a leftover holding one name, perhaps from an
    // earlier process with the same pid, costs one try.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A leading dot and a suffix that no loader looks for keep a
        // leftover from a crash out of every listing.
        tempPath = NextTemporaryPath(path);
        // O_EXCL makes the open fail on an existing name instead of writing into another writer's
        // file. The umask narrows the 0666.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void SyncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A bare "a.mtg" gives ".", "/a.mtg" gives "/", and "d/a.mtg" gives "d".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: some file systems refuse it for folders
    ::close(fd);
}

bool StageBytes(const std::string& path, std::string_view bytes, std::string& tempPath, std::string* error) {
    // The temporary file has to be in the target's folder, because rename and link do not work
    // across file systems.
    const int fd = CreateTemporary(path, tempPath);
    if (fd < 0) {
        if (error) *error = Describe("cannot create a file beside", path, errno);
        return false;
    }
    int err = 0;
    const char* what = nullptr;
    if (!WriteAll(fd, bytes.data(), bytes.size())) {
        // errno is saved at once, since the close and unlink below may overwrite it.
        err = errno, what = "cannot write";
    } else if (::fsync(fd) != 0) {
        err = errno, what = "cannot flush";
    }
    // The close runs whatever happened before, but its error is reported only when no earlier step
    // failed: the first cause is the useful one.
    if (::close(fd) != 0 && !what) err = errno, what = "cannot write";
    if (what) {
        ::unlink(tempPath.c_str());
        if (error) *error = Describe(what, path, err);
        return false;
    }
    return true;
}

namespace {

// Gives the temporary file the name `path` unless that name exists. Tries
// the ways a file system may offer, from the one that needs no second name.
int PublishWithoutReplacing(const std::string& tempPath, const std::string& path) {
    if (::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // Only these codes lead on to the next way. Any other, EEXIST for a taken name included, is
    // the final answer.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // A hard link never replaces either.
    if (::link(tempPath.c_str(), path.c_str()) == 0) {
        ::unlink(tempPath.c_str());
        return 0;
    }
    // Other link errors fall through, as a file system without hard links may report various
    // codes.
    if (errno == EEXIST) return EEXIST;
    // Last resort for file systems without either: claim the name with an
    // exclusive create, then put the content in its place.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    // This rename replaces the empty file created just above.
    if (::rename(tempPath.c_str(), path.c_str()) == 0) return 0;
    const int err = errno;
    ::unlink(path.c_str());
    return err;
}

// Limits cleanup to names this program writes, so another program's file of a similar temporary
// form is left alone.
bool IsOwnTarget(std::string_view target) {
    // The hidden records kept beside the meetings are written the same way.
    if (target.size() > 1 && target.front() == '.' &&
        (target.ends_with(kJournalSuffix) || target.ends_with(kAddingMarkSuffix) || target == kUidMapFileName ||
         target == kSyncStateFileName))
        return true;
    // Requires at least one character before the four of the extension: "a.mtg" passes, ".mtg"
    // does not.
    if (target.size() < 5) return false;
    std::string ext(target.substr(target.size() - 4));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".mtg" || ext == ".agd" || ext == ".atn" || ext == ".krx" || ext == ".tdo";
}

bool AllDigits(std::string_view text) {
    // Ten digits at most keep std::stol within a 64-bit long, so parsing a strange name cannot
    // throw.
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool WriterIsGone(long pid) {
    if (pid == static_cast<long>(::getpid())) return true;
    // Must come before the kill call, where zero and negative values address process groups rather
    // than one process.
    if (pid <= 0) return true;
    // Signal 0 only tests for existence. EPERM means the process exists under another user, so
    // just ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool ArchiveWriter::commit(const std::string& path, std::string* error) const {
    return CommitBytes(path, bytes_, error);
}

bool CommitBytes(const std::string& path, std::string_view bytes, std::string* error, bool syncFolder) {
    std::string tempPath;
    if (!StageBytes(path, bytes, tempPath, error)) return false;
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tempPath.c_str());
        if (error) *error = Describe("cannot replace", path, err);
        return false;
    }
    // With syncFolder false the caller flushes the folder itself, for instance once after many
    // commits.
    if (syncFolder) SyncFolderOf(path);
    return true;
}

bool CommitNewBytes(const std::string& path, std::string_view bytes, bool* taken, std::string* error) {
    if (taken) *taken = false;
    std::string tempPath;
    if (!StageBytes(path, bytes, tempPath, error)) return false;
    // The temporary file belongs to this function, so it is removed on failure, whereas
    // PublishStagedNew leaves it to its caller.
    const int err = PublishWithoutReplacing(tempPath, path);
    if (err == 0) {
        SyncFolderOf(path);
        return true;
    }
    ::unlink(tempPath.c_str());
    // A taken name still returns false and fills in the error; the flag lets the caller tell it
    // from a real failure.
    if (err == EEXIST && taken) *taken = true;
    if (error) *error = Describe("cannot create", path, err);
    return false;
}

bool PublishStagedNew(const std::string& tempPath, const std::string& path, bool* taken, std::string* error) {
    if (taken) *taken = false;
    const int err = PublishWithoutReplacing(tempPath, path);
    if (err == 0) return true;
    if (err == EEXIST && taken) *taken = true;
    if (error) *error = Describe("cannot create", path, err);
    return false;
}

bool MoveAside(const std::string& path, std::string& movedTo, std::string* error) {
    struct stat info{};
    int err = 0;
    // lstat looks at a symbolic link itself, so the link is moved and not what it points to.
    if (::lstat(path.c_str(), &info) != 0) err = errno;
    else if (S_ISDIR(info.st_mode)) err = EISDIR;
    if (err == 0) {
        // The name carries this process's pid, so for one of the program's own targets the cleanup
        // treats the moved file as stale at once.
        movedTo = NextTemporaryPath(path);
        if (::rename(path.c_str(), movedTo.c_str()) == 0) return true;
        err = errno;
    }
    movedTo.clear();
    if (error) *error = Describe("cannot delete", path, err);
    return false;
}

std::string TemporaryFileName(std::string_view target, long pid, unsigned counter) {
    std::string name = ".";
    name.append(target).append(".").append(std::to_string(pid)).append("-").append(std::to_string(counter));
    name.append(".tmp");
    return name;
}

std::optional<TemporaryNameParts> ParseTemporaryFileName(std::string_view name) {
    constexpr std::string_view suffix = ".tmp";
    // The length check stops ".tmp" from using its one dot as both prefix and suffix, which would
    // make the length below wrap around.
    if (name.size() < 1 + suffix.size() || name.front() != '.' || !name.ends_with(suffix)) return std::nullopt;
    std::string_view rest = name.substr(1, name.size() - 1 - suffix.size());  // target.pid-n
    // Searching from the right lets the target contain dots and dashes: ".a-b.mtg.123-4.tmp"
    // yields counter 4, pid 123 and target "a-b.mtg".
    const std::size_t dash = rest.rfind('-');
    if (dash == std::string_view::npos || !AllDigits(rest.substr(dash + 1))) return std::nullopt;
    rest = rest.substr(0, dash);  // target.pid
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || !AllDigits(rest.substr(dot + 1))) return std::nullopt;
    TemporaryNameParts parts{std::string(rest.substr(0, dot)), std::stol(std::string(rest.substr(dot + 1)))};
    if (!IsOwnTarget(parts.target) || parts.target.find('/') != std::string::npos) return std::nullopt;
    return parts;
}

namespace {

// Whether the entry `name` of an open folder is a stale temporary file.
bool IsStaleTemporaryAt(int folderFd, const std::string& name, std::time_t now) {
    if (name.empty() || name.front() != '.') return false;  // cheap filter for big folders
    const auto parts = ParseTemporaryFileName(name);
    if (!parts) return false;
    struct stat info{};
    // A symbolic link is judged as itself and so fails the regular file test. An entry that has
    // vanished since the listing is not stale either.
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return false;
    // Either condition is enough. The age covers a pid that now belongs to an unrelated process; a
    // file exactly 900 seconds old is still kept.
    return WriterIsGone(parts->pid) || now - info.st_mtime > kTemporaryFileMaxAgeSeconds;
}

}  // namespace

std::vector<std::string> StaleTemporaryFiles(const std::string& directory) {
    std::vector<std::string> stale;
    DIR* folder = ::opendir(directory.c_str());
    // A folder that cannot be opened looks the same to the caller as one with nothing stale.
    if (!folder) return stale;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] != '.') continue;
        std::string name(entry->d_name);
        if (IsStaleTemporaryAt(::dirfd(folder), name, now)) stale.push_back(std::move(name));
    }
    ::closedir(folder);
    std::sort(stale.begin(), stale.end());
    return stale;
}

int RemoveStaleTemporaryFiles(const std::string& directory) {
    int removed = 0;
    std::string path = directory;
    if (path.empty() || path.back() != '/') path.push_back('/');
    for (const std::string& name : StaleTemporaryFiles(directory)) {
        // Files that cannot be removed, or that another process removed first, are skipped and not
        // counted.
        if (::unlink((path + name).c_str()) == 0) ++removed;
    }
    return removed;
}

int RemoveStaleTemporaryFilesAt(int folderFd, const std::vector<std::string>& names) {
    int removed = 0;
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        // Names are checked again here, so callers may pass a whole listing. Working through
        // folderFd keeps to the opened folder even if its path changes.
        if (IsStaleTemporaryAt(folderFd, name, now) && ::unlinkat(folderFd, name.c_str(), 0) == 0) ++removed;
    }
    return removed;
}

}  // namespace krx
