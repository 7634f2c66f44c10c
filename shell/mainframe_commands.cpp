/*
 * Carries out the commands given to the main window and keeps their actions enabled to match.
 * Menu, toolbar and shortcut commands arrive by id in RunCommand, which calls a handler and then
 * refreshes the enabled states; mouse, wheel and key input reaches the same refresh through a
 * queued timer. Handlers ask the calendar page which meeting is meant, then work on the shared
 * store by its id. A change to a meeting hands its state from before to RecordChange once the
 * store is written, so that it can be undone. The calendar page may be null and is tested before
 * use.
 */
#include "shell/mainframe.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QUndoStack>

#include "calendar/calendarpage.h"
#include "calendar/day/daylistctrl.h"
#include "calendar/shared/displaymode.h"
#include "controls/meetingmenu.h"
#include "editor/meetingsheet.h"
#include "editor/quicksheet.h"
#include "panes/rightlistview.h"
#include "res/strings.h"
#include "shell/aboutdlg.h"
#include "shell/help.h"
#include "shell/meetinghistory.h"
#include "shell/preferencesdlg.h"
#include "shell/reminders.h"
#include "shell/settings.h"
#include "shell/storemessages.h"
#include "shell/keyring.h"
#include "shell/syncaccountgroup.h"
#include "shell/synclauncher.h"

// The main frame's commands: the meeting commands of the menu, toolbar and
// context menus, the Quick View operations, Refresh, Preferences, Synchronize,
// Help and About, and when each is enabled.

namespace krx {

namespace {
// Paths are held as bytes in the file system's encoding, so decodeName turns them into text rather
// than a plain UTF-8 conversion.
QString ToQ(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
}  // namespace

// ---- commands ---------------------------------------------------------------

void CMainFrame::RunCommand(int id) {
    // An id without a case falls through to default and does nothing, as the Toolbar and Status
    // Bar toggles would: they are wired straight to their widgets in CreateActions' companions and
    // never come here.
    switch (id) {
    case cmd::kExit: close(); break;
    case cmd::kAdd: OnAdd(); break;
    case cmd::kQuickAdd: OnQuickAdd(); break;
    case cmd::kModify: OnModify(); break;
    case cmd::kDelete: OnDelete(); break;
    case cmd::kView: OnView(); break;
    case cmd::kAddToQuickView: OnAddToQuickView(); break;
    case cmd::kExportMeeting: ExportSelectedMeeting(); break;
    case cmd::kFollowUpMeeting: OnFollowUpMeeting(); break;
    case cmd::kShowTodos:
        if (CCalendarPage* page = calendar()) page->SwitchMode(ModeTodos);
        break;
    case cmd::kExportMeetings: ExportMeetings(); break;
    case cmd::kSendByEmail:
        // The id is copied before sending, and an empty one (nothing chosen) ends the command
        // silently.
        if (const std::string chosen = ChosenMeetingId(); !chosen.empty()) SendMeetingById(chosen);
        break;
    case cmd::kImportICalendar: ImportICalendarCommand(); break;
    case cmd::kRefresh: OnRefresh(); break;
    case cmd::kSynchronize: OnSynchronize(); break;
    case cmd::kPreferences: OnPreferences(); break;
    case cmd::kHelp: OpenHelp(); break;
    case cmd::kContextHelp: OnContextHelp(); break;
    case cmd::kShortcuts: OpenHelp(QStringLiteral("shortcuts.html")); break;
    case cmd::kNextPane: FocusPane(1); break;
    case cmd::kPreviousPane: FocusPane(-1); break;
    case cmd::kAbout: OnAbout(); break;
    case cmd::kFindMeetings: FocusSearch(); break;
    case cmd::kShowAgenda:
    case cmd::kShowDay:
    case cmd::kShowWeek:
    case cmd::kShowMonth:
        // The subtraction turns the id into a mode number, kShowAgenda giving 0 and the next id 1.
        // The four ids must therefore stay consecutive and in the order of the modes.
        if (CCalendarPage* page = calendar()) page->SwitchMode(id - cmd::kShowAgenda);
        break;
    default: break;
    }
    // A command may have changed the mode or the selection, so the states are set at once instead
    // of waiting for the timer.
    UpdateCommandStates();
}

std::string CMainFrame::SelectedMeetingId() const {
    const CCalendarPage* page = calendar();
    return page ? page->selectedMeetingId() : std::string();
}

// Differs from SelectedMeetingId in day mode only, where the meeting with the focus in the day
// list counts. Export and Send by E-mail use this one; Modify, Delete and View use the selection.
std::string CMainFrame::ChosenMeetingId() const {
    const CCalendarPage* page = calendar();
    if (!page) return {};
    if (page->currentMode() == ModeDay && page->dayList()) return page->dayList()->focusedMeetingId();
    return page->selectedMeetingId();
}

void CMainFrame::UpdateCommandStates() {
    // Cleared first, so that input arriving from here on can queue another update.
    updateQueued_ = false;
    const CCalendarPage* page = calendar();
    const bool report = page && page->currentMode() == ModeMeeting;
    const bool ready = !loadingMeetings();
    // The report view is left out here because Modify and Delete count it separately, while View
    // and Add to Quick View stay off in it.
    const bool agendaSelection = ready && page && !report && !page->selectedMeetingId().empty();
    action(cmd::kModify)->setEnabled(agendaSelection || (ready && report));
    action(cmd::kDelete)->setEnabled(agendaSelection || (ready && report));
    action(cmd::kView)->setEnabled(agendaSelection);
    action(cmd::kAddToQuickView)->setEnabled(agendaSelection);
    // CreateActions makes no action under this id, so the lookup may give null. The other ids here
    // are used untested and must be in its table.
    if (QAction* followUp = action(cmd::kFollowUpMeeting)) followUp->setEnabled(agendaSelection || (ready && report));
    // Export works on the meeting chosen in any view.
    action(cmd::kExportMeeting)->setEnabled(ready && !ChosenMeetingId().empty());
    action(cmd::kSendByEmail)->setEnabled(ready && !ChosenMeetingId().empty());
    // These need no selection, only a finished load.
    for (int id : {cmd::kAdd, cmd::kQuickAdd, cmd::kRefresh, cmd::kSynchronize, cmd::kImportICalendar,
                   cmd::kExportMeetings})
        action(id)->setEnabled(ready);
}

// Puts the update off until control is back in the event loop. The event filter sees input before
// the widget does, so an immediate update would still read the old selection. The flag lets
// several events handled before the timer fires share one update.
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
    // The lock-key panes follow the keys pressed here, and whatever was
    // pressed in other windows once the program is active again.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // The cast is valid only because the type was tested just above.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) UpdateLockKeys();
    } else if (event->type() == QEvent::ApplicationStateChange && watched == qApp) {
        UpdateLockKeys();
    }
    // The filter only watches: the base class decides whether the event goes on to its receiver.
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnAdd() { AddMeetingAt(NewMeetingStart(pickerDateTime(), OleDateTime::Now())); }

// Creates the meeting in the store first and lets the wizard fill it in, so the wizard works on an
// existing id. RunAddWizard then keeps or deletes it.
void CMainFrame::AddMeetingAt(const OleDateTime& date) {
    if (loadingMeetings()) return;  // an id is only known to be free once all are read
    MeetingRecord record;
    // A start of 14:35:27 is stored as 14:35:00.
    record.date = date.withTime(date.hour(), date.minute(), 0);  // a new meeting starts on a whole minute
    StoreStatus status;
    // The meeting is marked as being added until the wizard ends, so that a
    // program killed in between is asked about it at its next start.
    const MeetingId id = store_->BeginAdding(record, &status);
    // An empty id means nothing was created, so there is nothing to delete; status holds the
    // reason.
    if (id.empty()) {
        ReportSaveFailure(this, status);
        return;
    }
    RunAddWizard(id, date, QStringLiteral("Add Meeting"));
}

// Expects an id already begun with BeginAdding. Finish keeps the meeting and makes it one undo
// step; any other result deletes it again and leaves no trace in the history.
void CMainFrame::RunAddWizard(const MeetingId& id, const OleDateTime& date, const QString& undoText) {
    SheetRequest request{id, true, QString()};
    const SheetResult result = RunMeetingSheet(*store_, [this](const StoreStatus& s) { reportStoreFailure(s); }, request, nullptr);
    if (result == SheetResult::Finish) {
        store_->FinishAdding(id);
        // The state before is "no files", so undoing this step takes the whole meeting away.
        RecordChange(NoMeetingFiles(id), undoText);
        if (CCalendarPage* page = calendar()) {
            page->SetDate(date);
            // The report view shows a single meeting, so the calendar leaves it for the agenda.
            if (page->currentMode() == ModeMeeting) page->SwitchMode(ModeAgenda);
        }
        return;
    }
    // The files were written by BeginAdding, before the wizard opened, and have to be taken out
    // again on cancel.
    const StoreStatus removed = store_->DeleteMeeting(id);
    if (!removed) ReportDeleteFailure(this, removed);
}

void CMainFrame::OnQuickAdd() {
    if (loadingMeetings()) return;  // also reached from the Quick View pane
    // Unlike the wizard, this sheet adds the meeting by itself; the frame learns the new id from
    // addedId afterwards.
    CQuickSheet sheet(*store_, QStringLiteral("Quickly Add a Meeting"),
                      [this](const StoreStatus& s) { ReportSaveFailure(this, s); }, this);
    sheet.setDate(NewMeetingStart(pickerDateTime(), OleDateTime::Now()));
    if (sheet.run() != QDialog::Accepted) return;
    RecordChange(NoMeetingFiles(sheet.addedId()), QStringLiteral("Add Meeting"));
    if (CCalendarPage* page = calendar()) {
        // The date comes from the sheet's record, not the picker, since it may have been changed
        // in the sheet.
        page->SetDate(sheet.record().date);
        if (page->currentMode() == ModeMeeting) page->SwitchMode(ModeAgenda);
    }
}

void CMainFrame::OnModify() {
    const std::string id = SelectedMeetingId();
    if (!id.empty()) ModifyMeetingById(id);
}

void CMainFrame::ModifyMeetingById(const std::string& id) {
    RunModifySheet(SheetRequest{id, false, QStringLiteral("Modify Meeting")});
}

// The snapshot has to be taken before the sheet opens, because the sheet writes to the store while
// it runs. Taken later, it would already hold the changes and undo would have nothing to go back
// to.
void CMainFrame::RunModifySheet(const SheetRequest& request) {
    const std::string& id = request.meetingId;
    const MeetingFiles before = store_->SnapshotMeeting(id);
    const SheetResult result =
        RunMeetingSheet(*store_, [this](const StoreStatus& s) { reportStoreFailure(s); }, request, this);
    // Also a sheet cancelled after a failed OK may have written some pages.
    RecordChange(before, QStringLiteral("Modify Meeting"));
    // Past this point the sheet ended with OK; a cancelled one leaves the calendar's date alone.
    if (result != SheetResult::Ok) return;
    // The Quick View copies followed the store's notices already.
    if (CCalendarPage* page = calendar()) page->SetDate(OleDateTime::Now());
}

void CMainFrame::OnDelete() {
    // Held by value, because the selection may change once the meeting is deleted.
    const std::string id = SelectedMeetingId();
    if (id.empty()) return;
    DeleteMeetingById(id);
    CCalendarPage* page = calendar();
    // DeleteMeetingById doesn't say whether it deleted anything. A blank lookup shows that the
    // viewed meeting is gone; after a "No" or a failed delete it is still there and its report
    // stays open.
    if (page && page->currentMode() == ModeMeeting && store_->Lookup(page->viewedMeetingId()).isBlank())
        page->SwitchMode(ModeAgenda);
}

void CMainFrame::DeleteMeetingById(const std::string& id) {
    if (ShowMessageText(DeleteQuestion(id), MessageKind::ConfirmDefaultNo, this) != MessageAnswer::Yes) return;
    // Has to come before the delete: these files are what undo puts back.
    const MeetingFiles before = store_->SnapshotMeeting(id);
    const StoreStatus status = store_->DeleteMeeting(id);
    // A failed delete is reported and adds no undo step.
    if (!status) {
        ReportDeleteFailure(this, status);
        return;
    }
    // The shortcut went with the store's notice.
    RecordChange(before, QStringLiteral("Delete Meeting"));
    if (CCalendarPage* page = calendar()) page->SetDate(OleDateTime::Now());
}

void CMainFrame::OnView() {
    const CCalendarPage* page = calendar();
    // Tests the mode and selection again, since the action's enabled state can lag behind them
    // until the queued update runs.
    if (page && page->currentMode() != ModeMeeting && !page->selectedMeetingId().empty())
        ViewMeeting(page->selectedMeetingId());
}

void CMainFrame::ViewMeeting(const std::string& id) {
    if (CCalendarPage* page = calendar()) page->ShowMeetingReport(id);
}

void CMainFrame::OnAddToQuickView() {
    const CCalendarPage* page = calendar();
    if (page && page->currentMode() != ModeMeeting && !page->selectedMeetingId().empty())
        AddToQuickView(page->selectedMeetingId());
}

// Does nothing for a meeting already held, so repeated calls add no second shortcut. A key whose
// record is blank counts as not held and is filled in again.
void CMainFrame::AddToQuickView(const std::string& id) {
    if (id.empty()) return;
    const MeetingRecord* held = quickView_.find(id);
    if (held && !held->isBlank()) return;
    quickView_.set(id, store_->Lookup(id));
    if (right_) right_->AppendShortcut(id);
    SaveSettingsNow();
}

// Reads each held meeting anew from the store. One that has vanished becomes a blank record while
// its key stays.
void CMainFrame::RefreshQuickView() {
    for (const std::string& key : quickView_.keys()) quickView_.set(key, store_->Lookup(key));
    if (right_) right_->RebuildShortcuts();
}

void CMainFrame::RemoveFromQuickView(const std::string& id) {
    const MeetingRecord* held = quickView_.find(id);
    if (!held || held->isBlank()) return;
    quickView_.remove(id);
    if (right_) right_->RebuildShortcuts();
    SaveSettingsNow();
}

// Empties the records only. OnPreferences, which calls this, rebuilds the pane's shortcuts itself
// afterwards.
void CMainFrame::ClearQuickView() {
    quickView_.clear();
    SaveSettingsNow();
}

// The callbacks capture the frame, so they may only be called while it exists.
QuickViewActions CMainFrame::QuickViewPaneActions() {
    QuickViewActions a;
    a.quickAdd = [this] { OnQuickAdd(); };
    a.help = [] { OpenHelp(); };
    a.exit = [this] { CloseMainWindow(); };
    a.exportMeeting = [this] { ExportShownMeeting(); };
    a.view = [this](const std::string& id) { ViewMeeting(id); };
    // Remove takes the key out whatever it holds, also a vanished meeting's.
    a.remove = [this](const std::string& id) {
        quickView_.remove(id);
        SaveSettingsNow();
    };
    return a;
}

void CMainFrame::ExportShownMeeting() {
    const CCalendarPage* page = calendar();
    // The report's own meeting is exported, not the selected one.
    if (page && page->currentMode() == ModeMeeting) ExportMeetingById(page->viewedMeetingId());
}

void CMainFrame::OnRefresh() { LoadAllMeetings(); }

void CMainFrame::OnPreferences() {
    CPreferencesDlg dlg(CPreferencesDlg::FromCommand, *workingDirectory_, this);
    if (reminders_) dlg.SetReminderMinutes(reminders_->leadMinutes());
    const SyncAccountSettings account = ReadSyncAccount();
    QString password;
    // Without a stored password the field stays empty, and SaveSyncAccountFrom later keeps no
    // empty password.
    if (account.isSet()) KnownPassword(account.url, account.user, password);
    dlg.syncGroup()->SetAccount(account.url, account.user, password);
    dlg.syncGroup()->SetInterval(syncInterval());
    // Nothing has been saved or applied up to here, so Cancel needs no undoing.
    if (dlg.Run() != QDialog::Accepted) return;
    SetReminderMinutes(dlg.reminderMinutes());
    SaveSyncAccountFrom(*dlg.syncGroup());
    SetSyncInterval(dlg.syncGroup()->interval());
    UpdateSyncTimer();  // the account may have come or gone
    const std::string chosen = dlg.ResultingWorkingDirectory(*workingDirectory_);
    // With the folder unchanged the work is done. The steps below would otherwise throw away the
    // undo history and Quick View for no reason.
    if (chosen == *workingDirectory_) return;
    *workingDirectory_ = chosen;
    // The history's files, and the changes a sync at exit would send, belong
    // to the folder left behind.
    undo_->clear();
    changedSinceSync_ = changedBeforeSync_ = false;
    ReportSettingsFailure(SaveAfterDirectoryChange(chosen), this);
    // mkdir makes the last folder of the path only; its parent has to exist. It runs before the
    // load so that there is a folder to read.
    QDir().mkdir(ToQ(chosen));  // may exist already
    LoadAllMeetings();
    OnPickerDateChanged();
    // The held copies are meetings of the previous folder.
    ClearQuickView();
    if (right_) right_->RebuildShortcuts();
}

void CMainFrame::SaveSyncAccountFrom(const CSyncAccountGroup& group) {
    const SyncAccountSettings account{group.url(), group.user()};
    ReportSettingsFailure(SaveSyncAccount(account), this);
    // Without a keyring service the password stays in memory until the
    // program ends; a sync asks for it again after that.
    if (account.isSet() && !group.password().isEmpty()) KeepPassword(account.url, account.user, group.password());
}

void CMainFrame::OnAbout() {
    CAboutDlg dlg(this);
    RunDialog(dlg);
}

int CMainFrame::RunDialog(QDialog& dialog) { return CurrentDialogs().Exec(dialog); }

void CMainFrame::reportStoreFailure(const StoreStatus& status) { ReportSaveFailure(this, status); }

void CMainFrame::CloseMainWindow() { close(); }

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The sync runs while the window is still open, and the settings are saved after it.
    SyncAtExit();
    SaveSettings();
    QMainWindow::closeEvent(event);
}

void CMainFrame::SaveSettings() {
    // Both the close and the destructor come here, and only the first call saves. The flag is set
    // before saving, so a failure is not reported a second time either.
    if (settingsSaved_) return;
    settingsSaved_ = true;
    // Also from the destructor (a termination signal): no parent window then.
    ReportSettingsFailure(SaveAllSettings(quickView_, PaneSettings{firstSplit_, secondSplit_}, *workingDirectory_));
}

}  // namespace krx
