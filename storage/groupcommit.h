#pragma once
// Replacing several files of one folder as one change: after a failure or a
// kill either all of them hold the new bytes or all still hold the old ones.
//
// Every new file is first written beside its target under a temporary name
// and flushed. Then a journal naming each temporary file and its target is
// published atomically; from that moment the change is decided. The
// temporary files are renamed over their targets, the folder is flushed and
// the journal removed. A load that finds a journal whose writer is gone
// finishes it: every temporary file still present is renamed over its
// target. A kill before the journal exists leaves only temporary files,
// which the stale-file cleanup removes, so the old files stay.
//
// Journal format (text, one record a line):
//   "kestrix-commit 1"
//   "pid <writer's process id>"
//   "<temporary file name>\t<target file name>"   once per file
//   "end"
// Names carry no folder: every file lies beside the journal; a tab, a line
// break and '%' in a name are written as %09, %0A and %25. A journal that
// does not parse, or names a file that is not one of the program's own, is
// removed without renaming anything.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace krx {

struct GroupFile {
    std::string path;   // the target, in the folder of the journal
    std::string bytes;  // its new content
};

// Called before each step of a group commit with the step's number, from 0:
// one step per file staged, one for the journal, one per rename, one for
// removing the journal, and a last one when all is done. Tests stop a commit
// there as a kill would.
using CommitStepHook = std::function<void(int step)>;

// Replaces every file of `files` (all in one folder) as one change, using
// `journalPath` (a hidden name in that folder, ending in ".journal") as the
// journal. False, with `error` and `failedPath` set, when it could not be
// done; when staging or the journal fails nothing has changed. A single file
// is replaced by its rename alone, without a journal.
bool CommitGroup(const std::string& journalPath, const std::vector<GroupFile>& files, std::string* error = nullptr,
                 std::string* failedPath = nullptr, const CommitStepHook& hook = {});

// Finishes (or drops, when damaged) every journal of the open folder
// `folderFd` among `names` whose writer is gone (or that is older than a
// temporary file may be). Returns the targets it replaced. Run it before the
// stale temporary files are removed: they hold the decided content.
std::vector<std::string> RecoverInterruptedCommitsAt(int folderFd, const std::vector<std::string>& names);
// The same for a folder by path (lists it itself).
std::vector<std::string> RecoverInterruptedCommits(const std::string& directory);

}  // namespace krx
