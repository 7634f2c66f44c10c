/*
 * Looks passwords up in the session's memory first and in the keyring second, and remembers there
 * what the keyring returned. KeepPassword writes to both, so a password stays usable for the
 * session even when the keyring refuses it. Both use the name KeyringAccount builds, and the
 * keyring behind them can be replaced through SetKeyring.
 */
#include "shell/keyring.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace krx {
namespace {

const QString kService = QStringLiteral("Kestrix");

// The desktop's keyring through QtKeychain. Its jobs finish asynchronously;
// the short local loop keeps callers simple (a keyring answers at once or
// reports that no service runs).
class DesktopKeyring : public PasswordKeyring {
public:
    Status Read(const QString& account, QString& password) override {
        QKeychain::ReadPasswordJob job(kService);
        // The job lives on the stack and is read after it finishes, so it must not delete itself.
        job.setAutoDelete(false);
        job.setKey(account);
        Wait(job);
        if (job.error() == QKeychain::NoError) {
            password = job.textData();
            return Status::Found;
        }
        return StatusOf(job.error());
    }
    Status Write(const QString& account, const QString& password) override {
        QKeychain::WritePasswordJob job(kService);
        job.setAutoDelete(false);
        job.setKey(account);
        job.setTextData(password);
        Wait(job);
        // Write has no status of its own for success: Found means stored.
        return job.error() == QKeychain::NoError ? Status::Found : StatusOf(job.error());
    }

private:
    // Blocks the caller but not the program: the local loop goes on delivering events, so other
    // code can run before Read or Write returns. The connection is made before the start so that
    // the finish is not missed.
    static void Wait(QKeychain::Job& job) {
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        loop.exec();
    }
    static Status StatusOf(QKeychain::Error error) {
        switch (error) {
            case QKeychain::EntryNotFound: return Status::NotFound;
            // A refused access counts as no service, just like a missing backend; other errors
            // give Failed.
            case QKeychain::NoBackendAvailable:
            case QKeychain::NotImplemented:
            case QKeychain::AccessDeniedByUser:
            case QKeychain::AccessDenied: return Status::NoService;
            default: return Status::Failed;
        }
    }
};

// The pointer is not owned: whoever sets a keyring must keep it alive until another or nullptr is
// set.
PasswordKeyring*& Override() {
    static PasswordKeyring* keyring = nullptr;
    return keyring;
}

std::map<QString, QString>& SessionPasswords() {
    static std::map<QString, QString> passwords;
    return passwords;
}

}  // namespace

PasswordKeyring::Status MemoryKeyring::Read(const QString& account, QString& password) {
    if (!available_) return Status::NoService;
    const auto it = entries_.find(account);
    if (it == entries_.end()) return Status::NotFound;
    password = it->second;
    return Status::Found;
}

PasswordKeyring::Status MemoryKeyring::Write(const QString& account, const QString& password) {
    if (!available_) return Status::NoService;
    entries_[account] = password;
    return Status::Found;
}

PasswordKeyring& CurrentKeyring() {
    static DesktopKeyring desktop;
    return Override() ? *Override() : desktop;
}

void SetKeyring(PasswordKeyring* keyring) { Override() = keyring; }

// User "ann" and address " x " give "ann@x". Only the address is trimmed; spaces in the user name
// make a different account.
QString KeyringAccount(const QString& url, const QString& user) { return user + QLatin1Char('@') + url.trimmed(); }

bool KnownPassword(const QString& url, const QString& user, QString& password) {
    const QString account = KeyringAccount(url, user);
    // A remembered password hides later changes in the keyring until ForgetSessionPasswords is
    // called.
    const auto it = SessionPasswords().find(account);
    if (it != SessionPasswords().end()) {
        password = it->second;
        return true;
    }
    if (CurrentKeyring().Read(account, password) != PasswordKeyring::Status::Found) return false;
    SessionPasswords()[account] = password;
    return true;
}

bool KeepPassword(const QString& url, const QString& user, const QString& password) {
    const QString account = KeyringAccount(url, user);
    // Stored before the keyring is tried, so the result of the write does not affect it.
    SessionPasswords()[account] = password;
    return CurrentKeyring().Write(account, password) == PasswordKeyring::Status::Found;
}

void ForgetSessionPasswords() { SessionPasswords().clear(); }

}  // namespace krx
