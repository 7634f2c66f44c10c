/*
 * Checks the sync account as entered in Preferences and the button that tries the connection. The
 * address and user go to the settings file, while the password goes to the keyring or, without
 * one, stays in memory for the session. The account tests run the real Preferences command on a
 * main window with a keyring owned by the test. The connection test starts a local Radicale server
 * and compares the group's answer with what the address holds.
 */
#include <QFile>
#include <QPushButton>

#include "res/commandids.h"

#include "shell/keyring.h"
#include "shell/syncaccountgroup.h"
#include "shell/syncconnection.h"
#include "shell_fixture.h"
#include "tests/sync/davserver.h"

namespace krx::test {
namespace {

const QString kSecret = QStringLiteral("s3cr3t-Pw");

// The settings are synced first, so that values still held in memory are in the file when its
// bytes are read.
QByteArray SettingsFileBytes() {
    OpenUserSettings()->sync();
    QFile f(UserSettingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SyncAccountTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
    }
    // The order matters. The frame goes first because it holds pointers to the store and the
    // working directory. The keyring is a local of the test body and is already gone, so the
    // program must drop its pointer to it. Remembered passwords outlive a test and would otherwise
    // be found by the next one.
    void TearDown() override {
        frame.reset();
        SetKeyring(nullptr);
        ForgetSessionPasswords();
        ShellTest::TearDown();
    }
    // The window is built on first use, so a test can install its keyring before the window
    // exists.
    CMainFrame& Frame() {
        if (!frame) frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        return *frame;
    }
    // Runs Preferences, filling the Synchronization group and pressing OK.
    void EnterAccount(const QString& url, const QString& user, const QString& password) {
        // The captured references are valid only while EnterAccount runs. A test that opens
        // Preferences again must set a new dialogExec first.
        dialogExec = [&](QDialog& d) {
            auto& dlg = static_cast<CPreferencesDlg&>(d);
            dlg.syncGroup()->SetAccount(url, user, password);
            dlg.PressOk();
            return dlg.result();
        };
        Frame().RunCommand(cmd::kPreferences);
    }

    std::unique_ptr<MeetingStore> store;
    // Declared after the store it points to, so that it is destroyed before it.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(SyncAccountTest, AccountGoesToSettingsAndPasswordToKeyringOnly) {
    MemoryKeyring keyring;
    SetKeyring(&keyring);
    // The space at the end of the address is deliberate: the stored one must come back without it.
    EnterAccount("https://dav.example/cal/ ", "ann", kSecret);
    EXPECT_EQ(OpenUserSettings()->value("Sync/Url").toString(), "https://dav.example/cal/");
    EXPECT_EQ(OpenUserSettings()->value("Sync/User").toString(), "ann");
    EXPECT_FALSE(SettingsFileBytes().contains(kSecret.toUtf8()));
    ASSERT_EQ(keyring.entries().size(), 1u);
    EXPECT_EQ(keyring.entries().begin()->second, kSecret);

    // The next Preferences shows the account with the password from the keyring.
    ForgetSessionPasswords();
    QString shownPassword, shownUser;
    dialogExec = [&](QDialog& d) {
        auto& dlg = static_cast<CPreferencesDlg&>(d);
        shownUser = dlg.syncGroup()->user();
        shownPassword = dlg.syncGroup()->password();
        return int(QDialog::Rejected);
    };
    Frame().RunCommand(cmd::kPreferences);
    EXPECT_EQ(shownUser, "ann");
    EXPECT_EQ(shownPassword, kSecret);
}

TEST_F(SyncAccountTest, WithoutKeyringThePasswordLivesOnlyInMemory) {
    // With false the keyring reports itself as absent, so the password can be known only from the
    // session, and is unknown once that is forgotten.
    MemoryKeyring absent(false);
    SetKeyring(&absent);
    EnterAccount("https://dav.example/cal/", "ann", kSecret);
    EXPECT_FALSE(SettingsFileBytes().contains(kSecret.toUtf8()));
    QString password;
    EXPECT_TRUE(KnownPassword("https://dav.example/cal/", "ann", password));
    EXPECT_EQ(password, kSecret);
    ForgetSessionPasswords();  // as after a restart
    EXPECT_FALSE(KnownPassword("https://dav.example/cal/", "ann", password));
}

class TestConnectionTest : public ShellTest {};

TEST_F(TestConnectionTest, SaysWhatTheAddressHolds) {
    // Without an installed Radicale the test is skipped, not failed.
    if (const std::string missing = MissingServer(ServerKind::Radicale); !missing.empty()) GTEST_SKIP() << missing;
    DavServer server(ServerKind::Radicale);
    std::string error;
    ASSERT_TRUE(server.Start(&error, "ann", kSecret)) << error;
    const QString calendar = server.NewCalendar("meetings");
    ASSERT_FALSE(calendar.isEmpty());
    for (const char* uid : {"a", "b"}) {
        const QByteArray ics = QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VEVENT\r\nUID:") +
                               uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260302T090000Z\r\nSUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        // Status 201 means that the PUT created something new, so the calendar holds exactly the
        // two events the first case counts.
        ASSERT_EQ(Curl("PUT", calendar + uid + ".ics", ics, "ann", kSecret).status, 201);
    }
    const QString stopped = QStringLiteral("http://127.0.0.1:1/cal/");
    struct Case {
        QString url, password, says;
    } cases[] = {
        {calendar, kSecret, "Found a calendar collection with 2 events."},
        {calendar, "wrong", "refused the login"},
        {server.HomeUrl(), kSecret, "not a calendar collection"},
        {stopped, kSecret, "cannot be reached"},
        {"not a url", kSecret, "not a URL"},
    };
    // One group serves all the cases, so an answer has to replace the one before it.
    CSyncAccountGroup group;
    for (const Case& c : cases) {
        group.SetAccount(c.url, "ann", c.password);
        // The text is read right after the click, so the check must be complete when click()
        // returns.
        group.testButton()->click();
        EXPECT_TRUE(group.connectionText().contains(c.says)) << c.url.toStdString() << ": " << group.connectionText().toStdString();
    }
}

}  // namespace
}  // namespace krx::test
