/*
 * Opens the guide at the page that fits whatever has the keyboard. An event filter on the
 * application catches the context-help key, HelpPageFor looks from the focused widget outwards for
 * a page, and OpenHelp shows it. A help file beside the executable takes precedence, and the page
 * name then goes unused.
 */
#include "shell/help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>

#include "controls/helptopic.h"
#include "editor/meetingsheet.h"
#include "editor/quicksheet.h"
#include "res/commandids.h"
#include "res/dialogs.h"
#include "shell/helpwindow.h"
#include "shell/preferencesdlg.h"
#include "shell/shortcuts.h"

namespace krx {
QString HelpFilePath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/krxhelp40beta.chm");
}

void OpenHelp(const QString& page) {
    if (QFileInfo::exists(HelpFilePath())) {
        // A missing viewer is deliberately not reported.
        CurrentDialogs().OpenUrl(QUrl::fromLocalFile(HelpFilePath()));
        return;
    }
    CHelpWindow::OpenShared(page);
}

QString HelpPageFor(const QWidget* focus) {
    const QString named = HelpTopicOf(focus);
    if (!named.isEmpty()) return named;
    // The walk goes outwards, so the nearest enclosing sheet or dialog decides. The meeting sheet
    // has two pages, told apart by isWizard().
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        if (auto* sheet = qobject_cast<const CMeetingSheet*>(w))
            return sheet->isWizard() ? QStringLiteral("adding.html") : QStringLiteral("changing.html");
        if (qobject_cast<const CQuickSheet*>(w)) return QStringLiteral("quick-add.html");
        if (qobject_cast<const CPreferencesDlg*>(w)) return QStringLiteral("first-start.html");
    }
    return {};
}

namespace {
class HelpKeyFilter : public QObject {
public:
    HelpKeyFilter(QObject* owner, std::function<QString()> fallback)
        : QObject(owner), fallback_(std::move(fallback)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (QKeySequence(key->keyCombination()) != ShortcutOf(cmd::kContextHelp))
            return QObject::eventFilter(watched, event);
        // The press comes to the window first, then to the widget with the
        // focus (and, while nobody takes it, to its parents): act on the
        // first widget, which is where the keyboard is.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
            // firing a shortcut bound to it. Without this, a menu action with the same key would
            // take it before the branch below sees the focused widget.
            event->accept();
            return false;
        }
        // A QWindow is no QWidget: the press must pass through here to reach the focused widget.
        if (!widget) return false;
        // Swallowed, so that a held key opens help once.
        if (key->isAutoRepeat()) return true;
        QString page = HelpPageFor(widget);
        if (page.isEmpty() && fallback_) page = fallback_();
        OpenHelp(page);
        return true;
    }

private:
    std::function<QString()> fallback_;
};
}  // namespace

void InstallHelpKey(QObject* owner, std::function<QString()> fallback) {
    // The application holds no ownership; deleting the filter with its owner also removes it from
    // the application.
    qApp->installEventFilter(new HelpKeyFilter(owner, std::move(fallback)));
}

}  // namespace krx
