// The View menu's option of titles in the week and month grids. It is off
// until the user turns it on, and saved at once whenever it changes.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "calendar/calendarpage.h"
#include "res/commandids.h"
#include "res/strings.h"
#include "shell/mainframe.h"
#include "shell/settings.h"

namespace krx {

void CMainFrame::SetUpGridTitles() {
    QMenu* view = nullptr;
    for (QAction* a : menuBar()->actions())
        if (a->text() == QLatin1String("&View")) view = a->menu();
    auto* toggle = new QAction(QStringLiteral("Show Titles in Grids"), this);
    toggle->setData(cmd::kShowTitlesInGrids);
    toggle->setCheckable(true);
    toggle->setStatusTip(QStringLiteral("Show meeting titles in the week and month views"));
    actions_.insert(cmd::kShowTitlesInGrids, toggle);
    if (view) {
        // With the other display options, above the calendar's modes.
        QAction* before = nullptr;
        for (QAction* a : view->actions())
            if (a->isSeparator()) {
                before = a;
                break;
            }
        view->insertAction(before, toggle);
    }
    const bool on = ReadShowTitlesInGrids();
    toggle->setChecked(on);
    if (CCalendarPage* page = calendar()) page->SetShowTitlesInGrids(on);
    connect(toggle, &QAction::toggled, this, [this](bool checked) {
        if (CCalendarPage* page = calendar()) page->SetShowTitlesInGrids(checked);
        const SettingsSaved saved = SaveShowTitlesInGrids(checked);
        if (!saved)
            ShowMessageText(QStringLiteral("The choice to show titles in the grids could not be saved.\n\nReason: %1")
                                .arg(saved.reason),
                            MessageKind::Error, this);
    });
}

}  // namespace krx
