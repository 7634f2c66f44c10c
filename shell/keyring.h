#pragma once
// Where the synchronization password is kept: the desktop's keyring when a
// keyring service runs; otherwise only in this program's memory, asked for
// again after a restart. Never in the settings file.
#include <QString>
#include <map>

namespace krx {

class PasswordKeyring {
public:
    enum class Status { Found, NotFound, NoService, Failed };
    virtual ~PasswordKeyring() = default;
    virtual Status Read(const QString& account, QString& password) = 0;
    virtual Status Write(const QString& account, const QString& password) = 0;
};

// A keyring kept in memory: for tests, and `available` false stands for a
// desktop without a keyring service.
class MemoryKeyring : public PasswordKeyring {
public:
    explicit MemoryKeyring(bool available = true) : available_(available) {}
    Status Read(const QString& account, QString& password) override;
    Status Write(const QString& account, const QString& password) override;
    const std::map<QString, QString>& entries() const { return entries_; }

private:
    bool available_;
    std::map<QString, QString> entries_;
};

// The keyring in use: the desktop's, unless a test set another (nullptr
// gives the desktop's back).
PasswordKeyring& CurrentKeyring();
void SetKeyring(PasswordKeyring* keyring);

// The name a password is filed under: the user at the collection's address.
QString KeyringAccount(const QString& url, const QString& user);

// The password for an account: from the keyring, else from this session's
// memory; false when neither has it.
bool KnownPassword(const QString& url, const QString& user, QString& password);
// Keeps a password: in the keyring when it takes it, always in this
// session's memory. False when only the memory has it (no keyring service).
bool KeepPassword(const QString& url, const QString& user, const QString& password);
// Forgets the session's memory of passwords (the keyring keeps its own).
void ForgetSessionPasswords();

}  // namespace krx
