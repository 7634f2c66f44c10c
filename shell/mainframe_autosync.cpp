// Synchronizing without being asked: every N minutes while the program runs,
// quietly in the background with the status bar telling how it goes, and
// once at exit when meetings changed here since the last sync.
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

#include "shell/keyring.h"
#include "shell/mainframe.h"
#include "shell/settings.h"
#include "shell/syncconnection.h"
#include "shell/syncrunner.h"
#include "shell/syncwindow.h"

namespace krx {
namespace {

// The first sentence of a failure's explanation (what happened); the rest
// (how to fix it) goes to the tooltip.
QString FirstSentence(const QString& text) {
    const int end = text.indexOf(QStringLiteral(". "));
    return end < 0 ? text : text.left(end + 1);
}

QString BackgroundResultText(const sync::SyncResult& r) {
    if (r.outcome != sync::SyncOutcome::Done)
        return QStringLiteral("Not synchronized: ") + FirstSentence(ExplainSyncFailure(r.outcome, r.message));
    const sync::SyncSummary& s = r.summary;
    QString text = QStringLiteral("Synchronized at %1: %2 sent, %3 received")
                       .arg(QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat))
                       .arg(s.sent.size())
                       .arg(s.received.size());
    if (const std::size_t deleted = s.deletedHere.size() + s.deletedThere.size()) text += QStringLiteral(", %1 deleted").arg(deleted);
    if (!s.conflictCopies.empty()) text += QStringLiteral(", %1 conflict copies").arg(s.conflictCopies.size());
    if (!s.errors.empty()) text += QStringLiteral(", %1 not synchronized").arg(s.errors.size());
    return text + QLatin1Char('.');
}

}  // namespace

void CMainFrame::CreateSyncTimer() {
    syncPane_ = new QLabel(this);
    syncPane_->setObjectName(QStringLiteral("syncStatus"));
    syncPane_->hide();
    // After the idle text, before the reminder and the lock-key panes.
    statusBar()->insertPermanentWidget(1, syncPane_);
    syncTimer_ = new QTimer(this);
    connect(syncTimer_, &QTimer::timeout, this, &CMainFrame::SyncTick);
    syncInterval_ = ReadSyncInterval();
    UpdateSyncTimer();
}

void CMainFrame::SetSyncInterval(int minutes) {
    if (minutes == syncInterval_) return;
    syncInterval_ = minutes;
    ReportSettingsFailure(SaveSyncInterval(minutes), this);
    UpdateSyncTimer();
}

void CMainFrame::setSyncMinuteMs(int ms) {
    syncMinuteMs_ = ms;
    UpdateSyncTimer();
}

void CMainFrame::UpdateSyncTimer() {
    if (syncInterval_ <= 0 || !ReadSyncAccount().isSet()) {
        syncTimer_->stop();
        return;
    }
    const int interval = syncInterval_ * syncMinuteMs_;
    if (!syncTimer_->isActive() || syncTimer_->interval() != interval) syncTimer_->start(interval);
}

void CMainFrame::SyncTick() {
    // Tried again at the next turn: a sync runs already, a dialog or sheet
    // is open (its meeting may be the one a sync changes), or the meetings
    // are still being read.
    if (backgroundSync_ || syncWindowOpen_ || QApplication::activeModalWidget() || loadingMeetings()) return;
    StartBackgroundSync();
}

bool CMainFrame::StartBackgroundSync() {
    const SyncAccountSettings account = ReadSyncAccount();
    if (!account.isSet() || backgroundSync_) return false;
    QString password;
    // Never a question from a timer: without a password the sync waits for
    // one given to Tools > Synchronize or Preferences.
    if (!account.user.isEmpty() && !KnownPassword(account.url, account.user, password)) {
        ShowSyncStatus(QStringLiteral("Not synchronized: no password is known."),
                       QStringLiteral("Synchronize once with Tools > Synchronize, or enter the password in Tools > "
                                      "Preference; it is then kept until the program ends."));
        return false;
    }
    backgroundSync_ = new CSyncRunner(*workingDirectory_, SyncOptionsFor(account.url, account.user, password), this);
    FollowSync(*backgroundSync_);
    connect(backgroundSync_, &CSyncRunner::progressed, this,
            [this](qulonglong done, qulonglong planned, qulonglong, qulonglong) {
                ShowSyncStatus(QStringLiteral("Synchronizing: meeting %1 of %2…").arg(done).arg(planned));
            });
    connect(backgroundSync_, &CSyncRunner::finished, this, &CMainFrame::FinishBackgroundSync);
    SyncBegins();
    ShowSyncStatus(QStringLiteral("Synchronizing…"));
    backgroundSync_->Start();
    return true;
}

void CMainFrame::FinishBackgroundSync() {
    CSyncRunner* runner = backgroundSync_;
    if (!runner) return;
    backgroundSync_ = nullptr;
    ReloadSyncedMeetings();
    SyncEnded(*runner);
    const sync::SyncResult& r = runner->result();
    ShowSyncStatus(BackgroundResultText(r), r.outcome == sync::SyncOutcome::Done
                                                ? SyncSummaryText(r)
                                                : ExplainSyncFailure(r.outcome, r.message));
    runner->deleteLater();
}

void CMainFrame::StopBackgroundSync() {
    if (!backgroundSync_) return;
    CSyncRunner* runner = backgroundSync_;
    backgroundSync_ = nullptr;
    disconnect(runner, nullptr, this, nullptr);
    delete runner;  // stops after the meeting in flight
    changedSinceSync_ = changedSinceSync_ || changedBeforeSync_;
    changedBeforeSync_ = false;
}

void CMainFrame::ShowSyncStatus(const QString& text, const QString& tip) {
    syncPane_->setText(text);
    syncPane_->setToolTip(tip);
    syncPane_->setVisible(!text.isEmpty());
}

void CMainFrame::SyncAtExit() {
    if (exitSyncDone_) return;
    exitSyncDone_ = true;
    // A background sync stops after its meeting in flight; what it left is
    // sent below.
    StopBackgroundSync();
    const SyncAccountSettings account = ReadSyncAccount();
    if (!account.isSet() || !changedSinceSync_ || loadingMeetings()) return;
    QString password;
    if (!account.user.isEmpty() && !KnownPassword(account.url, account.user, password) &&
        !AskSyncPassword(account.url, account.user, password))
        return;
    CSyncWindow window(*workingDirectory_, SyncOptionsFor(account.url, account.user, password), this);
    window.setClosesWhenDone(true);
    FollowSync(window.runner());
    SyncBegins();
    syncWindowOpen_ = true;
    window.Start();
    RunDialog(window);
    syncWindowOpen_ = false;
    if (window.isDone()) SyncEnded(window.runner());
}

}  // namespace krx
