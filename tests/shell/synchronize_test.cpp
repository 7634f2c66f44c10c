/*
 * Drives the frame's Synchronize command against a live Radicale server and checks the result on
 * both sides. SetUp gives each test a sync account, a meeting store on the working directory and a
 * frame over that store. Synchronize() installs a dialog handler and runs the command; the handler
 * copies the progress window's texts into `status` and `conflicts` before the window closes, and
 * tests assert on those copies. Hooks such as `onDone` and `otherDialog` must be set before that
 * call.
 */
#include <QInputDialog>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QTest>

#include "res/commandids.h"
#include "shell/keyring.h"
#include "shell/syncwindow.h"
#include "shell_fixture.h"
#include "syncaccount_fixture.h"
#include "sync/davclient.h"
#include "tests/sync/davserver.h"

namespace krx::test {
namespace {


class SynchronizeTest : public ShellTest {
protected:
    // The skip returns before ShellTest::SetUp has run. GoogleTest still calls TearDown after a
    // skip, so TearDown has to cope with a null `frame`, which reset() does.
    void SetUp() override {
        if (const std::string missing = MissingServer(ServerKind::Radicale); !missing.empty()) GTEST_SKIP() << missing;
        ShellTest::SetUp();
        std::string error;
        server = SharedRadicale(&error);
        ASSERT_TRUE(server) << error;
        calendar = NewSyncAccount(*server, keyring);
        ASSERT_FALSE(calendar.isEmpty());
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
    }
    void TearDown() override {
        // The frame holds raw pointers to the store and to workingDirectory, so it goes first,
        // while both still exist. The keyring and the session passwords live outside the fixture
        // and would otherwise carry over into the next test.
        frame.reset();
        SetKeyring(nullptr);
        ForgetSessionPasswords();
        ShellTest::TearDown();
    }
    // Runs Tools > Synchronize; `drive` gets the progress window once the
    // sync started, then the window is waited for and closed.
    void Synchronize(const std::function<void(CSyncWindow&)>& drive = {}) {
        // Cleared first, so a run that never opens its window leaves an empty status instead of
        // the previous run's text, which could pass by mistake.
        status.clear();
        conflicts.clear();
        dialogExec = [&](QDialog& d) {
            auto* window = dynamic_cast<CSyncWindow*>(&d);
            // Any dialog other than the progress window, such as the password question, goes to
            // `otherDialog`; without that hook it is answered as cancelled.
            if (!window) return otherDialog ? otherDialog(d) : int(QDialog::Rejected);
            if (drive) drive(*window);
            // qWaitFor keeps the event loop turning, so the sync can proceed while this handler
            // stands in for the modal loop. It is an EXPECT because an ASSERT returns void and
            // would not compile in a lambda that returns int.
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->isDone(); }, 60000));
            status = window->statusText();
            for (int i = 0; i < window->conflictList()->count(); ++i) conflicts << window->conflictList()->item(i)->text();
            // Runs after the rows are copied but before the window is closed, so the hook can
            // still act on live list items.
            if (onDone) onDone(*window);
            if (window->result() != QDialog::Accepted) window->cancelButton()->click();  // Close
            return window->result();
        };
        frame->RunCommand(cmd::kSynchronize);
    }
    // Sorted by title, so that a comparison does not depend on the ids, which are the map's keys.
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const std::string& id : store->map().keys()) titles.push_back(store->map().find(id)->title);
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    DavServer* server = nullptr;
    QString calendar;
    MemoryKeyring keyring;
    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;
    QString status;
    QStringList conflicts;
    std::function<void(CSyncWindow&)> onDone;
    std::function<int(QDialog&)> otherDialog;
};

TEST_F(SynchronizeTest, SendsAndReceivesAndTheViewsFollow) {
    Put("2004010109000010", "Budget");
    const QByteArray lunch = Event("lunch", "Lunch", "20040105T090000", "20040105T100000");
    ASSERT_EQ(Curl("PUT", calendar + "lunch.ics", lunch, kUser, kPassword).status, 201);
    store->LoadAll();
    Synchronize();
    EXPECT_TRUE(status.startsWith("1 sent, 1 received")) << status.toStdString();
    // The two objects are Lunch, put there directly, and Budget, sent by the sync; a Lunch sent
    // back as a new object would make three.
    EXPECT_EQ(server->CountObjects(calendar), 2);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Budget", "Lunch"}));

    // Nothing changed since: nothing moves.
    Synchronize();
    EXPECT_TRUE(status.startsWith("0 sent, 0 received")) << status.toStdString();
}

TEST_F(SynchronizeTest, CancelStopsWithEverythingWholeAndTheNextSyncFinishes) {
    for (int i = 0; i < 3; ++i) Put("200401010900001" + std::to_string(i), "M" + std::to_string(i));
    store->LoadAll();
    // The click comes before Synchronize() starts waiting for the window to finish, which is why
    // exactly 0 sent is expected.
    Synchronize([](CSyncWindow& w) { w.cancelButton()->click(); });
    EXPECT_TRUE(status.startsWith("Stopped: 0 sent")) << status.toStdString();
    EXPECT_EQ(server->CountObjects(calendar), 0);
    // All three must go now: a cancelled run that had already noted a meeting as sent would give a
    // smaller number here.
    Synchronize();
    EXPECT_TRUE(status.startsWith("3 sent")) << status.toStdString();
    EXPECT_EQ(server->CountObjects(calendar), 3);
}

TEST_F(SynchronizeTest, AConflictCopyIsListedAndOpensWithADoubleClick) {
    const std::string id = Put("2004010109000010", "Budget");
    store->LoadAll();
    Synchronize();
    // Both sides change the meeting.
    sync::DavClient client(sync::DavOptions{QUrl(calendar), kUser, kPassword, {}, 30000});
    sync::DavListing listing;
    ASSERT_TRUE(client.List(listing).ok());
    ASSERT_EQ(listing.members.size(), 1u);
    // The listing gives a path, not a full address, so the server's base goes in front of it.
    const QString there = server->base() + listing.members[0].path;
    HttpAnswer got = Curl("GET", there, {}, kUser, kPassword);
    ASSERT_EQ(got.status, 200);
    // Only the title changes; the rest of the downloaded object, its UID included, goes back as it
    // was, so the server still sees the same event.
    got.body.replace("SUMMARY:Budget", "SUMMARY:Budget (server)");
    // Overwriting an existing object may be answered with 201 or 204, so any status below 300
    // counts as success.
    ASSERT_LT(Curl("PUT", there, got.body, kUser, kPassword).status, 300);
    MeetingRecord here = store->Lookup(id);
    here.title = "Budget (here)";
    ASSERT_TRUE(store->ModifyMeeting(here).ok);

    // The signal is emitted by hand in place of a mouse double-click. ASSERT works here because
    // this lambda returns nothing.
    onDone = [](CSyncWindow& w) {
        ASSERT_EQ(w.conflictList()->count(), 1);
        QListWidgetItem* item = w.conflictList()->item(0);
        emit w.conflictList()->itemDoubleClicked(item);
    };
    Synchronize();
    ASSERT_EQ(conflicts.size(), 1);
    EXPECT_TRUE(conflicts[0].contains("conflict copy")) << conflicts[0].toStdString();
    ASSERT_EQ(sheets.size(), 1u);  // the Modify sheet of the copy
    // The sheet must belong to the new copy, not to the meeting both sides changed.
    EXPECT_NE(sheets[0].meetingId, id);
    EXPECT_NE(store->Lookup(sheets[0].meetingId).title.find("conflict copy"), std::string::npos);
}

TEST_F(SynchronizeTest, WithoutKeyringThePasswordIsAskedOncePerSession) {
    MemoryKeyring absent(false);
    SetKeyring(&absent);
    // Drops a password kept earlier in this process; with one left over, the first sync would have
    // nothing to ask.
    ForgetSessionPasswords();
    int asked = 0;
    otherDialog = [&](QDialog& d) {
        // The cast to a reference throws std::bad_cast for another kind of dialog, so an
        // unexpected question fails the test instead of being answered.
        auto& ask = dynamic_cast<QInputDialog&>(d);
        ++asked;
        ask.setTextValue(kPassword);
        return int(QDialog::Accepted);
    };
    Synchronize();
    EXPECT_TRUE(status.startsWith("0 sent")) << status.toStdString();
    Synchronize();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(OpenUserSettings()->allKeys().join(' ').contains(kPassword));
}

TEST_F(SynchronizeTest, FailuresSayWhatHappenedAndHowToFixIt) {
    Put("2004010109000010", "Budget");
    store->LoadAll();
    struct Case {
        QString url, password, says;
    } cases[] = {
        {calendar, "wrong", "refused the login"},
        {"http://127.0.0.1:1/cal/", kPassword, "cannot be reached"},
    };
    for (const Case& c : cases) {
        // The order matters: old passwords are dropped before this case's password is kept, so the
        // sync can only find the one under test.
        SaveSyncAccount({c.url, kUser});
        ForgetSessionPasswords();
        KeepPassword(c.url, kUser, c.password);
        Synchronize();
        EXPECT_TRUE(status.contains(c.says)) << status.toStdString();
        EXPECT_TRUE(status.contains("Preference")) << status.toStdString();
    }
    // Counts in the fixture's own calendar, whichever address was saved last: neither failure may
    // have sent Budget, and the local meeting must still be there.
    EXPECT_EQ(server->CountObjects(calendar), 0);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Budget"});
}

TEST_F(SynchronizeTest, ARefusedCertificateIsSaidSo) {
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) GTEST_SKIP() << "openssl is not installed";
    // Declared before the server that uses its files, so the folder is removed only after the
    // server is destroyed.
    QTemporaryDir pki;
    QProcess openssl;
    openssl.setWorkingDirectory(pki.path());
    // Makes a self-signed certificate whose subjectAltName matches the address being called. The
    // name check can therefore pass, and the refusal comes from the issuer not being trusted.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out", "cert.pem", "-days", "2",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0);
    DavServer tls(ServerKind::Radicale);
    tls.setTls(pki.filePath("cert.pem"), pki.filePath("key.pem"));
    std::string error;
    ASSERT_TRUE(tls.Start(&error)) << error;
    const QString url = tls.NewCalendar(QStringLiteral("team"));
    ASSERT_TRUE(url.startsWith("https://")) << url.toStdString();
    SaveSyncAccount({url, {}});
    Put("2004010109000010", "Budget");
    store->LoadAll();
    Synchronize();
    EXPECT_TRUE(status.contains("certificate was refused")) << status.toStdString();
    EXPECT_EQ(tls.CountObjects(url), 0);
}

}  // namespace
}  // namespace krx::test
