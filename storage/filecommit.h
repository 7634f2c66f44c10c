#pragma once
// Writing files so that a failure or a kill never leaves a partial file, and
// the temporary files that writing uses.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krx {

// Creates `path` with `bytes` unless a file of that name exists: an existing
// file is never replaced, also when another process creates it at the same
// moment. False when it exists (`*taken` true) or the write failed (`error`).
bool CommitNewBytes(const std::string& path, std::string_view bytes, bool* taken, std::string* error = nullptr);

// Gives the staged file `tempPath` the name `path` unless a file of that
// name exists (`*taken` true then); the temporary file stays on failure.
// The folder is not flushed: the caller does that once for all it publishes.
bool PublishStagedNew(const std::string& tempPath, const std::string& path, bool* taken,
                      std::string* error = nullptr);

// Writes `bytes` to a fresh temporary file beside `path` (its name in
// `tempPath`), flushed to disk, for the caller to rename into place. On
// failure nothing is left behind.
bool StageBytes(const std::string& path, std::string_view bytes, std::string& tempPath, std::string* error = nullptr);
// Flushes the folder holding `path`, so that renames in it last (best effort).
void SyncFolderOf(const std::string& path);

// The hidden records kept beside the meeting files end in these: a commit's
// journal, and the mark of a meeting being added.
inline constexpr std::string_view kJournalSuffix = ".journal";
inline constexpr std::string_view kAddingMarkSuffix = ".adding";
// The state a calendar sync keeps beside the meetings.
inline constexpr std::string_view kSyncStateFileName = ".kestrix-sync";

// Whether the process `pid` that wrote something cannot still be at it: it
// is gone, or it is this process (whose writes are over when it asks).
bool WriterIsGone(long pid);

// Takes the file at `path` out of its name, to a temporary name in the same
// folder (`movedTo`), so that what is done next can rely on its removal. A
// folder is refused. False, with nothing changed, when it cannot be moved.
bool MoveAside(const std::string& path, std::string& movedTo, std::string* error = nullptr);

// The name a writer gives its temporary file beside `target` (a file name,
// no folder): "." + target + "." + pid + "-" + counter + ".tmp".
std::string TemporaryFileName(std::string_view target, long pid, unsigned counter);

// The parts of one of those names; nullopt for any other name, and for names
// whose target is not one of the program's own files.
struct TemporaryNameParts {
    std::string target;
    long pid = 0;
};
std::optional<TemporaryNameParts> ParseTemporaryFileName(std::string_view name);

// A temporary file is stale when its writer cannot still be writing it: the
// process that made it is gone, it is this process's own (which writes on the
// thread asking), or it is older than this.
inline constexpr std::time_t kTemporaryFileMaxAgeSeconds = 15 * 60;

// The stale temporary files of `directory`, sorted by name. Only regular files
// whose names ParseTemporaryFileName accepts are considered.
std::vector<std::string> StaleTemporaryFiles(const std::string& directory);
// Removes them (best effort); returns how many went.
int RemoveStaleTemporaryFiles(const std::string& directory);
// The same for those of `names` (entries of the open folder `folderFd`) that
// are stale temporary files; for callers that list the folder anyway.
int RemoveStaleTemporaryFilesAt(int folderFd, const std::vector<std::string>& names);

}  // namespace krx
