/*
 * Locates the user guide, makes URLs for its pages and searches their text. GuideRoot prefers an
 * installed copy over the built-in one, and the other functions take the root as a parameter, a
 * leading colon marking Qt resources. SearchGuide walks the page table and reads each page through
 * GuidePageText, so a page missing from the table is not searched.
 */
#include "shell/guide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include "shell/shortcuts.h"

namespace krx {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The order here is also the order of search results.
const std::vector<GuidePage>& GuidePages() {
    static const std::vector<GuidePage> pages = {
        {"index.html", "Contents"},
        {"first-start.html", "First start and the meeting folder"},
        {"views.html", "The calendar and its views"},
        {"agenda.html", "Agenda: the month's meetings"},
        {"day.html", "Day: one day by the hour"},
        {"week.html", "Week: seven days by the hour"},
        {"month.html", "Month: six weeks at a glance"},
        {"report.html", "A meeting's report"},
        {"todos.html", "Todos of every meeting"},
        {"search.html", "Searching every meeting"},
        {"adding.html", "Adding a meeting"},
        {"sheet-pages.html", "The pages of the meeting sheet"},
        {"changing.html", "Changing and deleting a meeting"},
        {"quick-add.html", "Quick Add"},
        {"moving.html", "Moving a meeting to another hour"},
        {"quick-view.html", "The Quick View pane"},
        {"export.html", "Exporting a meeting"},
        {"reminders.html", "Reminders"},
        {"sync.html", "Synchronizing with a calendar server"},
        {"tool.html", "kestrix-tool, the companion tool"},
        {"files.html", "Where files and settings live"},
        {"keyboard.html", "Keyboard and screen readers"},
        {"shortcuts.html", "Keyboard shortcuts"},
    };
    return pages;
}

namespace {
// The installed guide, relative to the program's folder (bin/ ->
// share/doc/kestrix/guide), so that a moved installation still finds it.
QString InstalledGuideRoot() {
#ifdef KRX_GUIDE_RELDIR
    // The macro must be a string literal, since it is joined to "/" at compile time. cleanPath
    // folds any ".." in it: /opt/k/bin/../share becomes /opt/k/share.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" KRX_GUIDE_RELDIR));
#else
    // An empty root sends GuideRoot straight to the built-in pages.
    return {};
#endif
}
}  // namespace

QString GuideRoot() {
    const QString installed = InstalledGuideRoot();
    // Tests for the home page rather than the folder, so a folder without it does not count as an
    // installed guide.
    if (!installed.isEmpty() && QFileInfo::exists(installed + QLatin1Char('/') + QLatin1String(kGuideHome)))
        return installed;
    return BuiltInGuideRoot();
}

QUrl GuideUrl(const QString& page, const QString& root) {
    const QString name = page.isEmpty() ? QString::fromLatin1(kGuideHome) : page;
    // The anchor is split off because fromLocalFile would take "#" as part of the file name:
    // "week.html#keys" becomes the file week.html and the fragment keys.
    const int hash = name.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? name : name.left(hash);
    // A root of ":/g" gives "qrc:/g/day.html".
    QUrl url = root.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + root + QLatin1Char('/') + file)
                                                 : QUrl::fromLocalFile(root + QLatin1Char('/') + file);
    if (hash >= 0) url.setFragment(name.mid(hash + 1));
    return url;
}

QString GuidePageText(const QString& page, const QString& root) {
    QString html;
    if (page == QLatin1String(kShortcutsPage)) {
        // This page is generated by the program, so `root` is not consulted for it.
        html = ShortcutsPageHtml();
    } else {
        QFile file(root + QLatin1Char('/') + page);
        if (!file.open(QIODevice::ReadOnly)) return {};
        html = QString::fromUtf8(file.readAll());
    }
    // Going through a document drops tags and decodes entities, so a search does not match markup.
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

QStringList SearchGuide(const QString& query, const QString& root) {
    // A blank query leaves no words, and then every page in the table is returned.
    const QStringList words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList found;
    for (const GuidePage& page : GuidePages()) {
        const QString name = QString::fromLatin1(page.file);
        // The title counts too, so a page whose file cannot be read can still be found by it.
        const QString text = GuidePageText(name, root) + QLatin1Char(' ') + QString::fromUtf8(page.title);
        bool all = true;
        // Each word may stand anywhere, in any case and inside a longer word: "remind" matches
        // "Reminders".
        for (const QString& w : words) all = all && text.contains(w, Qt::CaseInsensitive);
        if (all) found << name;
    }
    return found;
}

}  // namespace krx
