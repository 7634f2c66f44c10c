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

CMainFrame::CMainFrame(std::string* workingDirectory, MeetingStore* store, QWidget* parent)
    : QMainWindow(parent), workingDirectory_(workingDirectory), store_(store) {
    setWindowTitle(KrxString(str::kAppTitle));
    store_->AddObserver(this);
    undo_ = new QUndoStack(this);
    undo_->setUndoLimit(kUndoLimit);
    // An undone add (or a redone delete) can take away the meeting whose
    // report is shown.
    connect(undo_, &QUndoStack::indexChanged, this, [this] {
        CCalendarPage* page = calendar();
        if (page && page->currentMode() == ModeMeeting && store_->Lookup(page->viewedMeetingId()).isBlank())
            page->SwitchMode(ModeAgenda);
    });
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    BuildPanes();
    SetUpGridTitles();
    SetUpTodos();
    CreateReminders();
    CreateSearch();
    CreateSyncTimer();
    BindShortcuts();
    qApp->installEventFilter(this);
    setAcceptDrops(true);
    UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
    StopBackgroundLoad();
    StopBackgroundSync();
    // The history is cleared as it is destroyed, with the window's children,
    // when this object is no frame any more: it must not tell the frame then.
    if (undo_) disconnect(undo_, nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    store_->RemoveObserver(this);
    SaveSettings();
}

void CMainFrame::UpdateLockKeys() { ShowLockKeys(lockPanes_, ReadLockKeys()); }

void CMainFrame::BuildPanes() {
    LoadAllMeetings();
    layout_ = QRect(QPoint(0, 0), DefaultLayoutSize());

    splitter_ = new CPaneSplitterWnd(this);
    splitter_->SetPercentTargets(&firstSplit_, &secondSplit_);
    // A new bar position is written once the bars have rested a moment.
    paneSave_ = new QTimer(this);
    paneSave_->setSingleShot(true);
    paneSave_->setInterval(500);
    connect(paneSave_, &QTimer::timeout, this, &CMainFrame::SaveSettingsNow);
    connect(splitter_, &CPaneSplitterWnd::percentsChanged, paneSave_, qOverload<>(&QTimer::start));
    left_ = new CLeftListView(
        [this](int mode) {
            CCalendarPage* page = calendar();
            if (!page) return;
            mode = kNavigationModes[mode];
            page->SwitchMode(mode);
            // The pictures take no focus; the keys go to the control now shown.
            if (QWidget* control = page->modeControl(mode)) control->setFocus(Qt::MouseFocusReason);
        },
        layoutSize().width(), splitter_);
    view_ = new CCalendarView(this, splitter_);
    connect(view_->page()->meetingList(), &CMeetingListCtrl::selectionMarkChanged, this,
            &CMainFrame::ScheduleCommandUpdate);
    connect(view_->page(), &CCalendarPage::modeChanged, this, &CMainFrame::OnModeChanged);
    OnModeChanged(view_->page()->currentMode());
    // The picker always names the calendar's date, whoever set it; setting it
    // is not a user change, so it refreshes nothing a second time.
    connect(view_->page(), &CCalendarPage::dateChanged, this, &CMainFrame::setPickerDateTime);
    setPickerDateTime(view_->page()->currentDate());
    right_ = new CRightListView(&quickView_, QuickViewPaneActions(), layoutSize().width(), splitter_);
    // The side panes and the toolbar name no help page of their own: F1 there
    // opens the page of the view on screen, which is what the user is at.
    splitter_->addWidget(left_);
    splitter_->addWidget(view_);
    splitter_->addWidget(right_);
    left_->setMinimumWidth(50);
    view_->setMinimumWidth(350);  // until the first resize, which sets every minimum to 50
    right_->setMinimumWidth(50);
    setCentralWidget(splitter_);

    // The Quick View pane reads the shortcuts and the bar positions.
    const PaneSettings panes = ReadPaneSettings(*store_, quickView_);
    firstSplit_ = panes.firstSplitPercent;
    secondSplit_ = panes.secondSplitPercent;
    right_->InitialUpdate();

    splitter_->setSizes({150, CalendarWidth(layoutSize().width()), 200});
    panesReady_ = true;
}

void CMainFrame::FocusCalendar() {
    CCalendarPage* page = calendar();
    if (!page) return;
    if (QWidget* control = page->visibleControl()) control->setFocus(Qt::OtherFocusReason);
}

// ---- layout -----------------------------------------------------------------

QSize CMainFrame::layoutSize() const { return layout_.size(); }

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!panesReady_) return;
    const int cx = width();
    view_->setMinimumWidth(50);
    const auto widths = SplitterColumnWidths(cx, firstSplit_, secondSplit_);
    const int handles = 2 * splitter_->handleWidth();
    splitter_->setSizes({widths[0], widths[1], std::max(0, splitter_->width() - widths[0] - widths[1] - handles)});
    // The client area lies under the menu bar.
    const QWidget* menu = menuWidget();
    layout_ = QRect(0, 0, cx, height() - (menu && menu->isVisibleTo(this) ? menu->height() : 0));
}

// ---- picker -----------------------------------------------------------------

CMonthPicker* CMainFrame::picker() const { return toolbar_ ? toolbar_->picker() : nullptr; }

OleDateTime CMainFrame::pickerDateTime() const { return picker() ? picker()->value() : OleDateTime::Now(); }

void CMainFrame::setPickerDateTime(const OleDateTime& date) {
    if (picker()) picker()->setValue(date);
}

void CMainFrame::SetPickerFormat() {
    if (!splitter_ || !picker() || !calendar()) return;
    picker()->SetFormat(KrxString(PickerFormatStringId(calendar()->currentMode())));
}

void CMainFrame::OnPickerDateChanged() {
    CCalendarPage* page = calendar();
    if (!page) return;
    page->GoToDate(pickerDateTime());
}

// ---- panes ------------------------------------------------------------------

CCalendarPage* CMainFrame::calendar() const { return view_ ? view_->page() : nullptr; }

void CMainFrame::OnModeChanged(int mode) {
    // The View menu ticks the mode shown (none for a meeting's report).
    for (int m = ModeAgenda; m <= ModeMonth; ++m)
        if (QAction* a = action(cmd::kShowAgenda + m)) a->setChecked(m == mode);
    if (QAction* a = action(cmd::kShowTodos)) a->setChecked(mode == ModeTodos);
    // Every mode switch removes the "Export Meeting" entry, also a switch to
    // the report itself, which then puts it back once it is built.
    if (!panesReady_ || !right_) return;
    if (right_->exportShown()) right_->HideExportEntry();
    if (mode == ModeMeeting) right_->ShowExportEntry();
}

void CMainFrame::StoreChanged(const StoreNotice& notice) {
    // What a sync wrote, or a folder read again, is nothing new to send.
    if (!followingSync_ && notice.change != StoreChange::Reloaded) changedSinceSync_ = true;
    // A reminder given for a meeting that is gone or has moved tells a wrong
    // time; it goes first, so that a reminder for the new time can follow.
    if (notice.change == StoreChange::Deleted ||
        (notice.change == StoreChange::Modified && notice.oldDate != notice.newDate))
        ForgetReminder(notice.meetingId);
    if (reminders_) reminders_->StoreChanged(notice);
    if (!panesReady_) return;
    if (CCalendarPage* page = calendar()) page->NoteChange(notice);
    switch (notice.change) {
    case StoreChange::Reloaded: RefreshQuickView(); break;
    case StoreChange::Deleted: RemoveFromQuickView(notice.meetingId); break;
    case StoreChange::Added:
    case StoreChange::Modified:
        if (quickView_.find(notice.meetingId)) {
            quickView_.set(notice.meetingId, store_->Lookup(notice.meetingId));
            if (right_) right_->UpdateShortcut(notice.meetingId);
        }
        break;
    case StoreChange::ItemsWritten: break;  // a shortcut shows no items
    }
}

void CMainFrame::LoadAllMeetings() {
    StopBackgroundLoad();  // of a folder left behind, or read again below
    if (LoadInBackground(store_->workingDirectory())) {
        StartBackgroundLoad();
        return;
    }
    store_->LoadAll();
    AfterLoad();
}

void CMainFrame::AfterLoad() {
    ResolveInterruptedAdds(this, *store_);
    if (!store_->skippedFiles().empty())
        QTimer::singleShot(0, this, [this, skipped = store_->skippedFiles()] {
            ReportSkippedFiles(this, skipped);
        });
}

void CMainFrame::FocusPane(int step) {
    QWidget* panes[] = {left_, view_, right_};
    int current = -1;
    for (int i = 0; i < 3; ++i)
        if (panes[i] && panes[i]->isAncestorOf(QApplication::focusWidget())) current = i;
    const int next = ((current < 0 ? 0 : current + step) % 3 + 3) % 3;
    // In the calendar, the keys belong to the control on screen.
    if (next == 1) FocusCalendar();
    else if (panes[next]) panes[next]->setFocus(Qt::OtherFocusReason);
}

}  // namespace krx
