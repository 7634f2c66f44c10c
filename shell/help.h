#pragma once
#include <QString>

namespace krx {

// The help file beside the executable: its folder + "krxhelp40beta.chm".
QString HelpFilePath();
// Hands the help file to the desktop; a missing file or viewer is not reported.
void OpenHelp();

}  // namespace krx
