#pragma once
#include <string>

namespace krx {

// Reads "Directory"/"Path" into `workingDirectory` and makes sure it names an
// existing folder: a vanished folder is announced (message 61460), then the
// user is asked to choose one. False when no folder was chosen: the program
// then ends without a main window.
bool CheckWorkingDirectory(std::string& workingDirectory);

// The preferences dialog in start-up mode; on OK the working directory becomes
// the chosen folder's "Meeting Files" folder, which is created.
bool SelectWorkingDirectory(std::string& workingDirectory);

}  // namespace krx
