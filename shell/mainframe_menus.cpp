// The main window's actions, menus, toolbar and status bar.
#include "shell/mainframe.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>

#include "calendar/calendarpage.h"
#include "calendar/calendarview.h"
#include "calendar/shared/displaymode.h"
#include "calendar/agenda/meetinglistctrl.h"
#include "controls/maintoolbar.h"
#include "controls/meetingmenu.h"
#include "res/bitmapids.h"
#include "controls/monthpicker.h"
#include "controls/panesplitter.h"
#include "panes/leftlistview.h"
#include "panes/rightlistview.h"
#include "res/strings.h"
#include "shell/folderload.h"
#include "shell/lockkeys.h"
#include "shell/reminders.h"
#include "shell/meetinghistory.h"
#include "shell/settings.h"
#include "shell/storemessages.h"

namespace krx {

// ---- creation ---------------------------------------------------------------

void CMainFrame::CreateActions() {
    // One row per command. The id is the key in actions_, the text is UTF-8 with & marking the
    // mnemonic. Menus and toolbar look the actions up by id, so this has to run before CreateMenus
    // and CreateToolBar.
    struct Def {
        int id;
        const char* text;
    };
    const Def defs[] = {
        {cmd::kExit, "E&xit"},          {cmd::kAdd, "&Add"},
        {cmd::kModify, "M&odify"},      {cmd::kDelete, "&Delete"},
        {cmd::kView, "&View"},          {cmd::kAddToQuickView, "Add to Quick View"},
        {cmd::kRefresh, "&Refresh"},    {cmd::kSynchronize, "&Synchronize"},
        {cmd::kPreferences, "&Preference"}, {cmd::kToolbar, "&Toolbar"},
        {cmd::kStatusBar, "&Status Bar"},   {cmd::kAbout, "&About Kestrix..."},
        {cmd::kHelp, "Kestrix Help"},   {cmd::kQuickAdd, "Quick Add"},
        {cmd::kShortcuts, "&Keyboard Shortcuts"},
        {cmd::kShowAgenda, "&Agenda"},  {cmd::kShowDay, "&Day"},
        {cmd::kShowWeek, "&Week"},      {cmd::kShowMonth, "&Month"},
        {cmd::kExportMeeting, "&Export Meeting\u2026"},
        {cmd::kExportMeetings, "Export &Meetings..."},
        {cmd::kSendByEmail, "Send by E-&mail..."},
        {cmd::kImportICalendar, "&Import iCalendar..."},
    };
    for (const Def& d : defs) {
        // Read as UTF-8 because of the ellipsis in one of the texts.
        auto* a = new QAction(QString::fromUtf8(d.text), this);
        a->setData(d.id);
        a->setStatusTip(CommandPrompt(d.id));
        const QString tip = CommandTooltip(d.id);
        // Left unset when there is none, so that Qt derives the tooltip from the action's text.
        if (!tip.isEmpty()) a->setToolTip(tip);
        // Menu and toolbar share one action. Without this, the icons CreateToolBar sets later
        // could also appear in the menus.
        a->setIconVisibleInMenu(false);
        actions_.insert(d.id, a);
        // The two view toggles act through their toggled signal, connected where the toolbar and
        // status bar are made; RunCommand has no case for them.
        if (d.id != cmd::kToolbar && d.id != cmd::kStatusBar)
            connect(a, &QAction::triggered, this, [this, id = d.id] { RunCommand(id); });
    }
    // Replaces the status tip set in the loop, as do the three after it.
    action(cmd::kImportICalendar)->setStatusTip(
        QStringLiteral("Add the events of an iCalendar file as meetings, or update the ones an earlier import made"));
    action(cmd::kExportMeeting)->setStatusTip(
        QStringLiteral("Export the selected meeting to a PDF document, a web page or an iCalendar file"));
    action(cmd::kExportMeetings)->setStatusTip(
        QStringLiteral("Export the meetings of the shown days or of a span of days as one document"));
    action(cmd::kSendByEmail)->setStatusTip(
        QStringLiteral("Open a new e-mail message with the selected meeting attached as a PDF document"));
    // The stack keeps their texts ("Undo Delete Meeting") and enabled states.
    QAction* undo = undo_->createUndoAction(this, QStringLiteral("&Undo"));
    // Undo and Redo act on the stack directly and don't pass through RunCommand. They enter
    // actions_ under their ids all the same, so that CreateMenus finds them like the others.
    QAction* redo = undo_->createRedoAction(this, QStringLiteral("&Redo"));
    undo->setData(cmd::kUndo);
    redo->setData(cmd::kRedo);
    undo->setStatusTip(QStringLiteral("Undo the last change to a meeting"));
    redo->setStatusTip(QStringLiteral("Redo the change undone last"));
    actions_.insert(cmd::kUndo, undo);
    actions_.insert(cmd::kRedo, redo);
}

void CMainFrame::CreateMenus() {
    // Builds a top-level menu from ids, 0 standing for a separator. Each id must already have an
    // action.
    auto addMenu = [this](const char* title, std::initializer_list<int> ids) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
        for (int id : ids) {
            if (id == 0) menu->addSeparator();
            else menu->addAction(action(id));
        }
        // Brings the enabled states up to date just before the menu appears, without waiting for a
        // queued update.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
        return menu;
    };
    addMenu("&File", {cmd::kImportICalendar, cmd::kExportMeetings, 0, cmd::kExit});
    addMenu("&Meeting", {cmd::kAdd, cmd::kModify, cmd::kDelete, cmd::kView, cmd::kExportMeeting, cmd::kSendByEmail, 0,
                         cmd::kAddToQuickView, 0, cmd::kUndo, cmd::kRedo});
    addMenu("&Tools", {cmd::kRefresh, cmd::kSynchronize, cmd::kPreferences});
    // This menu is kept in a variable because the mode submenu is added to it below.
    QMenu* view = addMenu("&View", {cmd::kToolbar, cmd::kStatusBar});
    // The calendar's modes from the keyboard, as the navigation pane offers them.
    view->addSeparator();
    QMenu* modes = view->addMenu(QStringLiteral("&Calendar"));
    auto* group = new QActionGroup(this);
    // Allows none of the four to be checked, which an ordinary exclusive group would not once one
    // had been. The meeting report and the to-dos are modes without an entry here.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const int modeCommands[] = {cmd::kShowAgenda, cmd::kShowDay, cmd::kShowWeek, cmd::kShowMonth};
    for (int i = 0; i < 4; ++i) {
        QAction* a = action(modeCommands[i]);
        a->setCheckable(true);
        group->addAction(a);
        modes->addAction(a);
    }
    addMenu("&Help", {cmd::kAbout, cmd::kHelp, 0, cmd::kShortcuts});
}

void CMainFrame::CreateToolBar() {
    toolbar_ = new CMainToolBar(this);
    toolbar_->setObjectName(QStringLiteral("mainToolBar"));
    toolbar_->setWindowTitle(QStringLiteral("Toolbar"));
    toolbar_->SetImageLists(16, bmp::kToolbarButtons, QColor(192, 192, 192), bmp::kToolbarButtons, QColor(192, 192, 192));
    addToolBar(Qt::TopToolBarArea, toolbar_);

    toolbar_->addWidget(toolbar_->picker());
    toolbar_->picker()->SetFormat(KrxString(str::kPickerDayFormat));  // the calendar opens in day mode
    // A date chosen by the user in the picker reaches the calendar through this callback.
    toolbar_->picker()->onUserChange = [this] { OnPickerDateChanged(); };
    toolbar_->addSeparator();
    // The order of the buttons, again with 0 as separator. It has to follow the order of the
    // pictures in the bitmap, since pictures are handed out by position.
    const int order[] = {cmd::kAdd, cmd::kQuickAdd, cmd::kModify, cmd::kDelete, cmd::kView, 0,
                         cmd::kAddToQuickView, 0, cmd::kSynchronize, 0, cmd::kRefresh, cmd::kPreferences, 0,
                         cmd::kHelp, cmd::kAbout};
    int image = 0;
    for (int id : order) {
        if (id == 0) {
            toolbar_->addSeparator();
            continue;
        }
        // The picture number moves on for commands only, not for separators: Add gets 0, View 4,
        // Add to Quick View 5 and, past the separator, Synchronize 6. A command put into the
        // middle shifts the pictures of all that follow.
        action(id)->setIcon(toolbar_->buttonIcon(image++));
        toolbar_->addAction(action(id));
    }

    // Qt's own toggle action follows the toolbar's visibility, however it was changed. The menu
    // item drives the toolbar, and the toggle brings the check mark back in line.
    QAction* toggle = toolbar_->toggleViewAction();
    QAction* menuItem = action(cmd::kToolbar);
    menuItem->setCheckable(true);
    menuItem->setChecked(true);
    connect(menuItem, &QAction::toggled, toolbar_, &QToolBar::setVisible);
    // The two connections don't loop: setChecked with the value already held emits no toggled
    // signal.
    connect(toggle, &QAction::toggled, menuItem, &QAction::setChecked);
}

void CMainFrame::CreateStatusBar() {
    // Has to run before CreateReminders and CreateSearch, which insert their panes at index 1,
    // counting the idle text as 0.
    QStatusBar* bar = statusBar();
    // The idle text sits under the command prompts, which cover it while shown.
    bar->addWidget(new QLabel(KrxString(str::kReady)), 1);
    const int texts[] = {59137, 59138, 59139};
    for (int i = 0; i < 3; ++i) {
        auto* indicator = new QLabel(KrxString(texts[i]));
        // Starts greyed; UpdateLockKeys is called for the true state once all three exist.
        indicator->setEnabled(false);
        indicator->setAlignment(Qt::AlignCenter);
        indicator->setMinimumWidth(36);
        // Permanent widgets sit at the right and are not covered by temporary messages.
        bar->addPermanentWidget(indicator);
        lockPanes_[static_cast<std::size_t>(i)] = indicator;
    }
    // Called after the loop, when lockPanes_ is filled.
    UpdateLockKeys();
    QAction* menuItem = action(cmd::kStatusBar);
    menuItem->setCheckable(true);
    // Checked before the connection is made, so this sets the mark without calling setVisible.
    menuItem->setChecked(true);
    connect(menuItem, &QAction::toggled, bar, &QStatusBar::setVisible);
}

}  // namespace krx
