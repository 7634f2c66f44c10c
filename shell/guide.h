#pragma once
// The user guide: its pages, where they are read from, and searching them.
// The guide is installed beside the program's documentation and compiled
// into the program as well, so a missing or partial installation still has it.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

namespace krx {

struct GuidePage {
    const char* file;   // "day.html"
    const char* title;  // as the contents list shows it
};

// Every page in reading order; the first is the contents page. The shortcuts
// page is written by the program (ShortcutsPageHtml) rather than read.
const std::vector<GuidePage>& GuidePages();
inline constexpr const char* kGuideHome = "index.html";
inline constexpr const char* kShortcutsPage = "shortcuts.html";

// The folder the guide is read from: the installed guide when it is complete
// (it has the contents page), else the copy compiled into the program.
QString GuideRoot();
// The compiled-in copy.
inline QString BuiltInGuideRoot() { return QStringLiteral(":/guide"); }
// The address of `page` (with an optional "#anchor") under `root`.
QUrl GuideUrl(const QString& page, const QString& root = GuideRoot());

// The text of a page without its markup (empty when it cannot be read).
QString GuidePageText(const QString& page, const QString& root = GuideRoot());
// The pages whose text holds every word of `query` (case-insensitive), in
// reading order; every page for a blank query.
QStringList SearchGuide(const QString& query, const QString& root = GuideRoot());

}  // namespace krx
