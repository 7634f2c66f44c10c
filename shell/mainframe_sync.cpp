#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

#include "calendar/calendarpage.h"
#include "calendar/shared/displaymode.h"
#include "shell/keyring.h"
#include "shell/mainframe.h"
#include "shell/settings.h"
#include "shell/syncconnection.h"
#include "shell/synclauncher.h"
#include "shell/syncwindow.h"

// Tools > Synchronize: with an account set in Preferences, the program syncs
// the working folder with the account's calendar collection itself;
// without one, the desktop's synchronization manager is started, if any.
// Whichever way a sync runs, the meetings it writes reach the views one at
// a time, by the store's notices.

namespace krx {

bool CMainFrame::AskSyncPassword(const QString& url, const QString& user, QString& password) {
    QInputDialog ask(this);
    ask.setWindowTitle(QStringLiteral("Synchronize"));
    ask.setLabelText(QStringLiteral("Password of %1 at %2:").arg(user, url));
    ask.setTextEchoMode(QLineEdit::Password);
    if (RunDialog(ask) != QDialog::Accepted) return false;
    password = ask.textValue();
    // No keyring keeps it: this session remembers it until the program ends.
    KeepPassword(url, user, password);
    return true;
}

void CMainFrame::OnSynchronize() {
    const SyncAccountSettings account = ReadSyncAccount();
    if (!account.isSet()) {
        SyncLauncher().Run();
        return;
    }
    if (backgroundSync_) {
        ShowSyncStatus(QStringLiteral("Synchronizing already; the result will show here."));
        return;
    }
    QString password;
    if (!account.user.isEmpty() && !KnownPassword(account.url, account.user, password) &&
        !AskSyncPassword(account.url, account.user, password))
        return;
    CSyncWindow window(*workingDirectory_, SyncOptionsFor(account.url, account.user, password), this);
    std::string open;
    window.openMeeting = [&](const std::string& id) {
        open = id;
        window.accept();
    };
    FollowSync(window.runner());
    SyncBegins();
    syncWindowOpen_ = true;
    window.Start();
    RunDialog(window);
    syncWindowOpen_ = false;
    if (window.isDone()) SyncEnded(window.runner());
    else changedSinceSync_ = changedSinceSync_ || changedBeforeSync_;  // left running (only a scripted window is): stopped now
    ReloadSyncedMeetings();
    if (!open.empty() && store_->map().contains(open)) ModifyMeetingById(open);
}

void CMainFrame::FollowSync(CSyncRunner& runner) {
    // A sync of a folder left behind (Preferences changed it meanwhile) is
    // none of this store's business.
    connect(&runner, &CSyncRunner::meetingWritten, this, [this, folder = runner.folder()](const QString& id) {
        if (folder == *workingDirectory_) FollowSyncedMeeting(id);
    });
}

void CMainFrame::FollowSyncedMeeting(const QString& id) {
    // A meeting is often written twice in a row (its file, then its items):
    // read once per turn of the event loop.
    syncedIds_.insert(id.toStdString());
    if (syncReloadQueued_) return;
    syncReloadQueued_ = true;
    QTimer::singleShot(0, this, &CMainFrame::ReloadSyncedMeetings);
}

void CMainFrame::ReloadSyncedMeetings() {
    syncReloadQueued_ = false;
    const std::set<std::string> ids = std::move(syncedIds_);
    syncedIds_.clear();
    followingSync_ = true;
    // A file that cannot be read now is read at the next write or load.
    for (const std::string& id : ids) store_->ReloadMeeting(id);
    followingSync_ = false;
    // The report of a meeting the sync deleted has nothing left to show.
    CCalendarPage* page = calendar();
    if (page && page->currentMode() == ModeMeeting && store_->Lookup(page->viewedMeetingId()).isBlank())
        page->SwitchMode(ModeAgenda);
}

void CMainFrame::SyncBegins() {
    changedBeforeSync_ = changedSinceSync_;
    changedSinceSync_ = false;
}

void CMainFrame::SyncEnded(const CSyncRunner& runner) {
    const sync::SyncResult& r = runner.result();
    const bool complete = r.outcome == sync::SyncOutcome::Done && !r.cancelled && r.summary.errors.empty();
    if (!complete) changedSinceSync_ = changedSinceSync_ || changedBeforeSync_;
    changedBeforeSync_ = false;
}

}  // namespace krx
