// The frame's keys, all from the one shortcut table, and F1.
#include <QAction>
#include <QApplication>
#include <QShortcut>

#include "calendar/calendarpage.h"
#include "controls/helptopic.h"
#include "res/commandids.h"
#include "shell/help.h"
#include "shell/mainframe.h"
#include "shell/shortcuts.h"

namespace krx {

void CMainFrame::BindShortcuts() {
    for (const ShortcutEntry& e : Shortcuts()) {
        if (e.command == 0) continue;  // a control's own key
        if (e.command == cmd::kContextHelp) continue;  // the help key filter below
        if (QAction* a = action(e.command)) {
            a->setShortcut(e.keys);
            // Also while the toolbar or the menu bar is hidden.
            addAction(a);
            continue;
        }
        auto* shortcut = new QShortcut(e.keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, id = e.command] { RunCommand(id); });
    }
    // F1 works in every window, modal sheets included; a view that names no
    // page gets the page of the calendar's mode.
    InstallHelpKey(this, [this] {
        const CCalendarPage* page = calendar();
        return page ? HelpTopicOf(page->visibleControl()) : QString();
    });
}

void CMainFrame::OnContextHelp() {
    QString page = HelpPageFor(QApplication::focusWidget());
    if (page.isEmpty() && calendar()) page = HelpTopicOf(calendar()->visibleControl());
    OpenHelp(page);
}

}  // namespace krx
