#include "shell/mainframe.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

#include "calendar/calendarpage.h"
#include "calendar/calendarview.h"
#include "calendar/displaymode.h"
#include "calendar/meetinglistctrl.h"
#include "controls/maintoolbar.h"
#include "controls/meetingmenu.h"
#include "controls/monthpicker.h"
#include "controls/panesplitter.h"
#include "controls/text.h"
#include "editor/meetingsheet.h"
#include "editor/quicksheet.h"
#include "panes/leftlistview.h"
#include "panes/rightlistview.h"
#include "res/strings.h"
#include "shell/aboutdlg.h"
#include "shell/help.h"
#include "shell/preferencesdlg.h"
#include "shell/settings.h"
#include "shell/storemessages.h"
#include "shell/synclauncher.h"

namespace krx {

namespace {
CMainFrame::DialogRunner& Runner() {
    static CMainFrame::DialogRunner runner;
    return runner;
}
QString ToQ(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
}  // namespace

CMainFrame::CMainFrame(std::string* workingDirectory, MeetingStore* store, QWidget* parent)
    : QMainWindow(parent), workingDirectory_(workingDirectory), store_(store) {
    setWindowTitle(KrxString(str::kAppTitle));
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    BuildPanes();
    // F6 / Shift+F6 move the focus to the next / previous pane.
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] { FocusPane(1); });
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this), &QShortcut::activated, this,
            [this] { FocusPane(-1); });
    qApp->installEventFilter(this);
    UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    SaveSettings();
}

// ---- creation ---------------------------------------------------------------

void CMainFrame::CreateActions() {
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
    };
    for (const Def& d : defs) {
        auto* a = new QAction(QString::fromUtf8(d.text), this);
        a->setData(d.id);
        a->setStatusTip(CommandPrompt(d.id));
        const QString tip = CommandTooltip(d.id);
        if (!tip.isEmpty()) a->setToolTip(tip);
        a->setIconVisibleInMenu(false);
        actions_.insert(d.id, a);
        if (d.id != cmd::kToolbar && d.id != cmd::kStatusBar)
            connect(a, &QAction::triggered, this, [this, id = d.id] { RunCommand(id); });
    }
}

void CMainFrame::CreateMenus() {
    auto addMenu = [this](const char* title, std::initializer_list<int> ids) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
        for (int id : ids) {
            if (id == 0) menu->addSeparator();
            else menu->addAction(action(id));
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
        return menu;
    };
    addMenu("&File", {cmd::kExit});
    addMenu("&Meeting", {cmd::kAdd, cmd::kModify, cmd::kDelete, cmd::kView, 0, cmd::kAddToQuickView});
    addMenu("&Tools", {cmd::kRefresh, cmd::kSynchronize, cmd::kPreferences});
    addMenu("&View", {cmd::kToolbar, cmd::kStatusBar});
    addMenu("&Help", {cmd::kAbout, cmd::kHelp});
}

void CMainFrame::CreateToolBar() {
    toolbar_ = new CMainToolBar(this);
    toolbar_->setObjectName(QStringLiteral("mainToolBar"));
    toolbar_->setWindowTitle(QStringLiteral("Toolbar"));
    toolbar_->SetImageLists(16, 154, QColor(192, 192, 192), 154, QColor(192, 192, 192));
    addToolBar(Qt::TopToolBarArea, toolbar_);

    toolbar_->addWidget(toolbar_->picker());
    toolbar_->picker()->SetFormat(KrxString(str::kPickerDayFormat));  // the calendar opens in day mode
    toolbar_->picker()->onUserChange = [this] { OnPickerDateChanged(); };
    toolbar_->addSeparator();
    const int order[] = {cmd::kAdd, cmd::kQuickAdd, cmd::kModify, cmd::kDelete, cmd::kView, 0,
                         cmd::kAddToQuickView, 0, cmd::kSynchronize, 0, cmd::kRefresh, cmd::kPreferences, 0,
                         cmd::kHelp, cmd::kAbout};
    int image = 0;
    for (int id : order) {
        if (id == 0) {
            toolbar_->addSeparator();
            continue;
        }
        action(id)->setIcon(toolbar_->buttonIcon(image++));
        toolbar_->addAction(action(id));
    }

    QAction* toggle = toolbar_->toggleViewAction();
    QAction* menuItem = action(cmd::kToolbar);
    menuItem->setCheckable(true);
    menuItem->setChecked(true);
    connect(menuItem, &QAction::toggled, toolbar_, &QToolBar::setVisible);
    connect(toggle, &QAction::toggled, menuItem, &QAction::setChecked);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    // The idle text sits under the command prompts, which cover it while shown.
    bar->addWidget(new QLabel(KrxString(str::kReady)), 1);
    for (int id : {59137, 59138, 59139}) {
        auto* indicator = new QLabel(KrxString(id));
        indicator->setEnabled(false);
        indicator->setAlignment(Qt::AlignCenter);
        indicator->setMinimumWidth(36);
        bar->addPermanentWidget(indicator);
    }
    QAction* menuItem = action(cmd::kStatusBar);
    menuItem->setCheckable(true);
    menuItem->setChecked(true);
    connect(menuItem, &QAction::toggled, bar, &QStatusBar::setVisible);
}

void CMainFrame::BuildPanes() {
    LoadAllMeetings();
    layout_ = QRect(0, 0, 995, 650);

    splitter_ = new CPaneSplitterWnd(this);
    splitter_->SetPercentTargets(&firstSplit_, &secondSplit_);
    left_ = new CLeftListView(
        [this](int mode) {
            CCalendarPage* page = calendar();
            if (!page) return;
            page->SwitchMode(mode);
            // The pictures take no focus; the keys go to the control now shown.
            if (QWidget* control = page->modeControl(mode)) control->setFocus(Qt::MouseFocusReason);
        },
        layoutSize().width(), splitter_);
    view_ = new CCalendarView(this, splitter_);
    connect(view_->page()->meetingList(), &CMeetingListCtrl::selectionMarkChanged, this,
            &CMainFrame::ScheduleCommandUpdate);
    right_ = new CRightListView(&quickView_, splitter_);
    splitter_->addWidget(left_);
    splitter_->addWidget(view_);
    splitter_->addWidget(right_);
    left_->setMinimumWidth(50);
    view_->setMinimumWidth(50);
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
    if (QWidget* control = page->modeControl(page->currentMode)) control->setFocus(Qt::OtherFocusReason);
}

// ---- layout -----------------------------------------------------------------

QSize CMainFrame::layoutSize() const { return layout_.size(); }

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!panesReady_) return;
    const int cx = width();
    const auto widths = SplitterColumnWidths(cx, firstSplit_, secondSplit_);
    const int handles = 2 * splitter_->handleWidth();
    splitter_->setSizes({widths[0], widths[1], std::max(0, splitter_->width() - widths[0] - widths[1] - handles)});
    layout_ = QRect(0, 0, cx, height());
}

// ---- picker -----------------------------------------------------------------

CMonthPicker* CMainFrame::picker() const { return toolbar_ ? toolbar_->picker() : nullptr; }

OleDateTime CMainFrame::pickerDateTime() const { return picker() ? picker()->value() : OleDateTime::Now(); }

void CMainFrame::setPickerDateTime(const OleDateTime& date) {
    if (picker()) picker()->setValue(date);
}

void CMainFrame::SetPickerFormat() {
    if (!splitter_ || !picker() || !calendar()) return;
    picker()->SetFormat(KrxString(PickerFormatStringId(calendar()->currentMode)));
}

void CMainFrame::OnPickerDateChanged() {
    CCalendarPage* page = calendar();
    if (!page) return;
    page->currentDate = pickerDateTime();
    page->SwitchMode(page->currentMode);
}

// ---- panes ------------------------------------------------------------------

CCalendarPage* CMainFrame::calendar() const { return view_ ? view_->page() : nullptr; }

bool CMainFrame::exportEntryShown() const { return right_ && right_->exportShown(); }
void CMainFrame::showExportEntry() {
    if (right_) right_->ShowExportEntry();
}
void CMainFrame::hideExportEntry() {
    if (right_) right_->HideExportEntry();
}

void CMainFrame::LoadAllMeetings() {
    store_->LoadAll();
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
    if (panes[next]) panes[next]->setFocus(Qt::OtherFocusReason);
}

// ---- commands ---------------------------------------------------------------

void CMainFrame::RunCommand(int id) {
    switch (id) {
    case cmd::kExit: close(); break;
    case cmd::kAdd: OnAdd(); break;
    case cmd::kQuickAdd: OnQuickAdd(); break;
    case cmd::kModify: OnModify(); break;
    case cmd::kDelete: OnDelete(); break;
    case cmd::kView: OnView(); break;
    case cmd::kAddToQuickView: OnAddToQuickView(); break;
    case cmd::kRefresh: OnRefresh(); break;
    case cmd::kSynchronize: SyncLauncher().Run(); break;
    case cmd::kPreferences: OnPreferences(); break;
    case cmd::kHelp: OpenHelp(); break;
    case cmd::kAbout: OnAbout(); break;
    default: break;
    }
    UpdateCommandStates();
}

std::string CMainFrame::SelectedMeetingId() const {
    const CCalendarPage* page = calendar();
    if (!page) return {};
    if (page->currentMode == ModeAgenda) return page->hasSelectionMark() ? page->selectedMeetingId() : std::string();
    if (page->currentMode == ModeMeeting) return page->viewedMeetingId;
    return {};
}

void CMainFrame::UpdateCommandStates() {
    updateQueued_ = false;
    const CCalendarPage* page = calendar();
    const bool agendaSelection = page && page->currentMode == ModeAgenda && page->hasSelectionMark();
    const bool report = page && page->currentMode == ModeMeeting;
    action(cmd::kModify)->setEnabled(agendaSelection || report);
    action(cmd::kDelete)->setEnabled(agendaSelection || report);
    action(cmd::kView)->setEnabled(agendaSelection);
    action(cmd::kAddToQuickView)->setEnabled(agendaSelection);
}

void CMainFrame::ScheduleCommandUpdate() {
    if (updateQueued_) return;
    updateQueued_ = true;
    QTimer::singleShot(0, this, &CMainFrame::UpdateCommandStates);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Like an idle-time update: after any input, bring the enabled state of
    // the meeting commands up to date with the calendar's mode and selection.
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        ScheduleCommandUpdate();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnAdd() { AddMeetingAt(pickerDateTime()); }

void CMainFrame::AddMeetingAt(const OleDateTime& date) {
    MeetingRecord record;
    record.date = date;
    StoreStatus status;
    const MeetingId id = store_->AddMeeting(record, &status);
    if (id.empty()) {
        ReportSaveFailure(this, status);
        return;
    }
    SheetRequest request{id, true, QString()};
    const SheetResult result = RunMeetingSheet(*this, request, nullptr);
    if (result == SheetResult::Finish) {
        if (CCalendarPage* page = calendar()) {
            page->SetDate(date);
            if (page->currentMode == ModeMeeting) page->SwitchMode(ModeAgenda);
        }
        return;
    }
    const StoreStatus removed = store_->DeleteMeeting(id);
    if (!removed) ReportDeleteFailure(this, removed);
}

void CMainFrame::OnQuickAdd() {
    CQuickSheet sheet(*store_, QStringLiteral("Quickly Add a Meeting"),
                      [this](const StoreStatus& s) { ReportSaveFailure(this, s); }, this);
    if (sheet.run() != QDialog::Accepted) return;
    if (CCalendarPage* page = calendar()) {
        page->SetDate(sheet.record().date);
        if (page->currentMode == ModeMeeting) page->SwitchMode(ModeAgenda);
    }
}

void CMainFrame::OnModify() {
    const std::string id = SelectedMeetingId();
    if (!id.empty()) ModifyMeetingById(id);
}

void CMainFrame::ModifyMeetingById(const std::string& id) {
    SheetRequest request{id, false, QStringLiteral("Modify Meeting")};
    if (RunMeetingSheet(*this, request, this) != SheetResult::Ok) return;
    if (CCalendarPage* page = calendar()) page->SetDate(OleDateTime::Now());
    RefreshQuickView();
}

void CMainFrame::OnDelete() {
    const std::string id = SelectedMeetingId();
    if (id.empty()) return;
    DeleteMeetingById(id);
    CCalendarPage* page = calendar();
    if (page && page->currentMode == ModeMeeting && store_->Lookup(page->viewedMeetingId).isBlank())
        page->SwitchMode(ModeAgenda);
}

void CMainFrame::DeleteMeetingById(const std::string& id) {
    if (ShowMessage(str::kConfirmDelete, MessageKind::Confirm, this) != MessageAnswer::Yes) return;
    const StoreStatus status = store_->DeleteMeeting(id);
    if (!status) {
        ReportDeleteFailure(this, status);
        return;
    }
    if (CCalendarPage* page = calendar()) page->SetDate(OleDateTime::Now());
    RemoveFromQuickView(id);
}

void CMainFrame::OnView() {
    const CCalendarPage* page = calendar();
    if (page && page->currentMode == ModeAgenda && page->hasSelectionMark()) ViewMeeting(page->selectedMeetingId());
}

void CMainFrame::ViewMeeting(const std::string& id) {
    CCalendarPage* page = calendar();
    if (!page) return;
    page->viewedMeetingId = id;
    page->SwitchMode(ModeMeeting);
}

void CMainFrame::OnAddToQuickView() {
    const CCalendarPage* page = calendar();
    if (page && page->currentMode == ModeAgenda && page->hasSelectionMark())
        AddToQuickView(page->selectedMeetingId());
}

void CMainFrame::AddToQuickView(const std::string& id) {
    if (id.empty()) return;
    const MeetingRecord* held = quickView_.find(id);
    if (held && !held->isBlank()) return;
    quickView_.set(id, store_->Lookup(id));
    if (right_) right_->AppendShortcut(id);
}

void CMainFrame::RefreshQuickView() {
    for (const std::string& key : quickView_.keys()) quickView_.set(key, store_->Lookup(key));
    if (right_) right_->RebuildShortcuts();
}

void CMainFrame::RemoveFromQuickView(const std::string& id) {
    const MeetingRecord* held = quickView_.find(id);
    if (!held || held->isBlank()) return;
    quickView_.remove(id);
    if (right_) right_->RebuildShortcuts();
}

void CMainFrame::ClearQuickView() { quickView_.clear(); }

void CMainFrame::OnRefresh() {
    LoadAllMeetings();
    if (CCalendarPage* page = calendar()) page->Refresh();
}

void CMainFrame::OnPreferences() {
    CPreferencesDlg dlg(CPreferencesDlg::FromCommand, *workingDirectory_, this);
    if (dlg.Run() != QDialog::Accepted) return;
    const std::string chosen = dlg.ResultingWorkingDirectory(*workingDirectory_);
    if (chosen == *workingDirectory_) return;
    *workingDirectory_ = chosen;
    SaveAfterDirectoryChange(chosen);
    QDir().mkdir(ToQ(chosen));  // may exist already
    LoadAllMeetings();
    OnPickerDateChanged();
    ClearQuickView();
    if (right_) right_->RebuildShortcuts();
}

void CMainFrame::OnAbout() {
    CAboutDlg dlg(this);
    RunDialog(dlg);
}

int CMainFrame::RunDialog(QDialog& dialog) {
    if (Runner()) return Runner()(dialog);
    return dialog.exec();
}

void CMainFrame::SetDialogRunner(DialogRunner runner) { Runner() = std::move(runner); }

void CMainFrame::reportStoreFailure(const StoreStatus& status) { ReportSaveFailure(this, status); }

void CMainFrame::CloseMainWindow() { close(); }

void CMainFrame::closeEvent(QCloseEvent* event) {
    SaveSettings();
    QMainWindow::closeEvent(event);
}

void CMainFrame::SaveSettings() {
    if (settingsSaved_) return;
    settingsSaved_ = true;
    SaveAllSettings(quickView_, PaneSettings{firstSplit_, secondSplit_}, *workingDirectory_);
}

}  // namespace krx
