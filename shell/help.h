#pragma once
#include <QUrl>
#include <functional>

namespace krx {

// The help file beside the executable: its folder + "krxhelp40beta.chm".
QString HelpFilePath();
// Hands the help file to the desktop; a missing file or viewer is not reported.
void OpenHelp();

// Test seam: receives the URL instead of the desktop.
using UrlOpener = std::function<void(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);

}  // namespace krx
