#include <QInputDialog>
#include <QLineEdit>

#include "shell/keyring.h"
#include "shell/mainframe.h"
#include "shell/settings.h"
#include "shell/syncconnection.h"
#include "shell/synclauncher.h"
#include "shell/syncwindow.h"

// Tools > Synchronize: with an account set in Preferences, the program syncs
// the working folder with the account's calendar collection itself;
// without one, the desktop's synchronization manager is started, if any.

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
    window.Start();
    RunDialog(window);
    const sync::SyncSummary& s = window.syncResult().summary;
    // The sync wrote through its own store: this one reads the folder again
    // so that every view shows what came in.
    if (!s.received.empty() || !s.deletedHere.empty() || !s.conflictCopies.empty()) LoadAllMeetings();
    if (!open.empty() && store_->map().contains(open)) ModifyMeetingById(open);
}

}  // namespace krx
