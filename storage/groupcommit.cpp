#include "storage/groupcommit.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/archive.h"
#include "storage/filecommit.h"

namespace krx {

namespace {

constexpr std::string_view kJournalHeader = "kestrix-commit 1";

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct JournalEntry {
    std::string temp;
    std::string target;
};

struct Journal {
    long pid = 0;
    std::vector<JournalEntry> entries;
};

// File names may hold any byte but '/' and NUL: the two separators of the
// journal, and the escape itself, are written as %09, %0A and %25.
std::string EscapeName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '\t') out += "%09";
        else if (c == '\n') out += "%0A";
        else if (c == '%') out += "%25";
        else out += c;
    }
    return out;
}

bool UnescapeName(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const std::string_view code = text.substr(i + 1, 2);
        if (code == "09") out += '\t';
        else if (code == "0A") out += '\n';
        else if (code == "25") out += '%';
        else return false;
        i += 2;
    }
    return true;
}

std::string EncodeJournal(const std::vector<JournalEntry>& entries) {
    std::string text(kJournalHeader);
    text += "\npid " + std::to_string(static_cast<long>(::getpid())) + "\n";
    for (const JournalEntry& e : entries) text += EscapeName(e.temp) + "\t" + EscapeName(e.target) + "\n";
    text += "end\n";
    return text;
}

// A temporary name of the program's own pattern whose target is `target`:
// a journal can then only ever rename the program's own files, in its folder.
bool IsEntryOfOwnFiles(const JournalEntry& e) {
    const auto parts = ParseTemporaryFileName(e.temp);
    return parts && parts->target == e.target;
}

bool ParseJournal(std::string_view text, Journal& journal) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return false;  // every line ends, "end" included
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.size() < 3 || lines.front() != kJournalHeader || lines.back() != "end") return false;
    const std::string_view pid = lines[1];
    if (!pid.starts_with("pid ") || pid.size() < 5 || pid.size() > 14) return false;
    for (char c : pid.substr(4))
        if (c < '0' || c > '9') return false;
    journal.pid = std::stol(std::string(pid.substr(4)));
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        const std::size_t tab = lines[i].find('\t');
        if (tab == std::string_view::npos) return false;
        JournalEntry e;
        if (!UnescapeName(lines[i].substr(0, tab), e.temp) || !UnescapeName(lines[i].substr(tab + 1), e.target) ||
            !IsEntryOfOwnFiles(e))
            return false;
        journal.entries.push_back(std::move(e));
    }
    return true;
}

bool IsRegularAt(int folderFd, const std::string& name) {
    struct stat info{};
    return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

bool IsJournalName(std::string_view name) {
    return name.size() > kJournalSuffix.size() && name.front() == '.' && name.ends_with(kJournalSuffix);
}

void Fail(std::string* error, std::string* failedPath, const std::string& path, std::string message) {
    if (error) *error = std::move(message);
    if (failedPath) *failedPath = path;
}

}  // namespace

bool CommitGroup(const std::string& journalPath, const std::vector<GroupFile>& files, std::string* error,
                 std::string* failedPath, const CommitStepHook& hook) {
    int step = 0;
    auto next = [&] {
        if (hook) hook(step);
        ++step;
    };
    std::vector<JournalEntry> entries;
    std::vector<std::string> staged;  // full paths, removed again on failure
    auto dropStaged = [&] {
        for (const std::string& path : staged) ::unlink(path.c_str());
    };
    for (const GroupFile& file : files) {
        next();
        // A folder in a target's place would stop the renames half-way:
        // refuse it before anything is decided.
        struct stat info{};
        if (::lstat(file.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            dropStaged();
            Fail(error, failedPath, file.path, "cannot replace " + file.path + ": " + std::strerror(EISDIR));
            return false;
        }
        std::string tempPath, why;
        if (!StageBytes(file.path, file.bytes, tempPath, &why)) {
            dropStaged();
            Fail(error, failedPath, file.path, why);
            return false;
        }
        staged.push_back(tempPath);
        entries.push_back(JournalEntry{BaseName(tempPath), BaseName(file.path)});
    }
    next();
    // One file needs no journal: its rename alone is all or nothing.
    const bool journaled = files.size() > 1;
    std::string why;
    if (journaled && !CommitBytes(journalPath, EncodeJournal(entries), &why)) {
        dropStaged();
        Fail(error, failedPath, files.empty() ? journalPath : files.front().path, why);
        return false;
    }
    // Decided: from here a load finishes what a kill interrupts.
    bool allRenamed = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        next();
        if (::rename(staged[i].c_str(), files[i].path.c_str()) != 0 && allRenamed) {
            allRenamed = false;
            Fail(error, failedPath, files[i].path, "cannot replace " + files[i].path + ": " + std::strerror(errno));
        }
    }
    next();
    SyncFolderOf(journalPath);
    // Should a rename have failed, the journal stays for the next load to
    // finish the change rather than leave it half made.
    if (allRenamed && journaled) ::unlink(journalPath.c_str());
    next();
    return allRenamed;
}

std::vector<std::string> RecoverInterruptedCommitsAt(int folderFd, const std::vector<std::string>& names) {
    std::vector<std::string> replaced;
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : names) {
        if (!IsJournalName(name) || !IsRegularAt(folderFd, name)) continue;
        std::string text;
        if (!ReadWholeFileAt(folderFd, name, text)) continue;
        Journal journal;
        if (!ParseJournal(text, journal)) {
            // Not a journal this program could have written: nothing it
            // names is touched, and its staged files go as stale ones.
            ::unlinkat(folderFd, name.c_str(), 0);
            continue;
        }
        struct stat info{};
        const bool old = ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                         now - info.st_mtime > kTemporaryFileMaxAgeSeconds;
        if (!WriterIsGone(journal.pid) && !old) continue;  // a commit in progress
        bool done = true;
        for (const JournalEntry& e : journal.entries) {
            // A missing temporary file was renamed before the interruption.
            if (!IsRegularAt(folderFd, e.temp)) continue;
            if (::renameat(folderFd, e.temp.c_str(), folderFd, e.target.c_str()) == 0) replaced.push_back(e.target);
            else done = false;
        }
        ::fsync(folderFd);
        if (done) ::unlinkat(folderFd, name.c_str(), 0);
    }
    return replaced;
}

std::vector<std::string> RecoverInterruptedCommits(const std::string& directory) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(directory.c_str());
    if (!folder) return {};
    while (const dirent* entry = ::readdir(folder)) {
        if (IsJournalName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    std::vector<std::string> replaced = RecoverInterruptedCommitsAt(::dirfd(folder), names);
    ::closedir(folder);
    return replaced;
}

}  // namespace krx
