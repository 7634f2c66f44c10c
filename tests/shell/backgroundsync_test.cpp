// Synchronizing without being asked: the interval in Preferences and its
// timer, a quiet sync in the background whose meetings reach the views one
// at a time, and the sync at exit after changes here (and its Cancel).
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "calendar/calendarpage.h"
#include "calendar/shared/displaymode.h"
#include "calendar/shared/modeview.h"
#include "editor/detailpage.h"
#include "panes/rightlistview.h"
#include "res/commandids.h"
#include "shell/help.h"
#include "shell/keyring.h"
#include "shell/syncaccountgroup.h"
#include "shell/syncrunner.h"
#include "shell/syncwindow.h"
#include "shell_fixture.h"
#include "syncaccount_fixture.h"
#include "sync/davclient.h"
#include "tests/sync/davserver.h"

namespace krx::test {
namespace {

// Runs the main frame inside the test and watches its timer, status bar pane, store notices and
// dialogs to see when a sync happens and what it leaves behind. One fixture needs no server, since
// its accounts point at a local port where nobody answers; the one derived from it adds a Radicale
// calendar that the tests change behind the program's back. A background sync has ended once
// backgroundSync() is null again, so the tests spin the event loop until then. Dialogs go through
// the dialogExec hook, which SetInPreferences and Close overwrite: whoever set it last decides how
// a dialog is answered.
const QString kNowhere = QStringLiteral("http://127.0.0.1:1/cal/");

// Keeps full reloads apart from all other notices, so that a test can tell meetings announced
// singly from a folder read again.
struct NoticeCount : StoreObserver {
    int reloaded = 0, others = 0;
    void StoreChanged(const StoreNotice& n) override { ++(n.change == StoreChange::Reloaded ? reloaded : others); }
};

class SyncIntervalTest : public ShellTest {
protected:
    // The frame goes first because it holds pointers to the store and the working directory. The
    // keyring is a member of this fixture, so the program must let go of it before the fixture
    // dies, and passwords kept for the session must not leak into the next test.
    void TearDown() override {
        frame.reset();
        SetKeyring(nullptr);
        ForgetSessionPasswords();
        ShellTest::TearDown();
    }
    // Stands for a restart of the program. The old frame is destroyed before the store it points
    // to is replaced, and the new one reads the settings afresh, so a test saves its account or
    // interval before calling this.
    void NewFrame() {
        frame.reset();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
    }
    // Preferences with the interval box ticked for `minutes` (0: unticked), then OK.
    int SetInPreferences(int minutes) {
        // Returned to the caller as what the box showed before the change. It stays -1 if the
        // dialog never opened, which cannot be mistaken for 0, the value for off.
        int shown = -1;
        dialogExec = [&](QDialog& d) {
            auto& dlg = static_cast<CPreferencesDlg&>(d);
            shown = dlg.syncGroup()->interval();
            // F1 in the group opens the guide's page on synchronizing.
            EXPECT_EQ(HelpPageFor(dlg.syncGroup()->intervalField()), "sync.html");
            dlg.syncGroup()->intervalCheck()->setChecked(minutes > 0);
            if (minutes > 0) dlg.syncGroup()->intervalField()->setValue(minutes);
            dlg.PressOk();
            return dlg.result();
        };
        frame->RunCommand(cmd::kPreferences);
        return shown;
    }
    // Members are destroyed in reverse order, so the frame goes before the store and the store
    // before the keyring.
    MemoryKeyring keyring;
    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(SyncIntervalTest, StoredAndTheTimerRunsOnlyWithAnAccount) {
    NewFrame();
    EXPECT_EQ(SetInPreferences(5), 0);  // off by default
    EXPECT_EQ(OpenUserSettings()->value("Sync/Interval").toInt(), 5);
    EXPECT_FALSE(frame->syncTimer()->isActive());  // no account yet

    // An account without a user name needs no password, so the empty keyring does not matter here.
    SaveSyncAccount({kNowhere, {}});
    NewFrame();
    ASSERT_TRUE(frame->syncTimer()->isActive());
    // The setting is in minutes and the timer in milliseconds: 5 becomes 300000.
    EXPECT_EQ(frame->syncTimer()->interval(), 5 * 60 * 1000);
    EXPECT_EQ(SetInPreferences(0), 5);  // shown as stored, then unticked
    EXPECT_EQ(OpenUserSettings()->value("Sync/Interval").toInt(), 0);
    EXPECT_FALSE(frame->syncTimer()->isActive());

    OpenUserSettings()->setValue("Sync/Interval", 99999);  // out of range: off
    NewFrame();
    EXPECT_EQ(frame->syncInterval(), 0);
}

TEST_F(SyncIntervalTest, TheTimerStartsAQuietSyncWhoseFailureTheStatusBarTells) {
    SaveSyncAccount({kNowhere, {}});
    NewFrame();
    int dialogs = 0;
    // Counts and rejects whatever opens; the count must stay 0, since a sync started by the timer
    // may not interrupt the user.
    dialogExec = [&](QDialog&) { return ++dialogs, int(QDialog::Rejected); };
    // A minute lasts one millisecond from here on, so an interval of 1 fires almost at once. It is
    // set before the interval so that the timer starts with it.
    frame->setSyncMinuteMs(1);
    frame->SetSyncInterval(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->backgroundSync() != nullptr; }, 5000));
    // Turning the interval off stops the timer but not the sync already running. Left on, the
    // timer would start another sync right after the failure and the pane could change under the
    // checks below.
    frame->SetSyncInterval(0);
    EXPECT_FALSE(frame->syncTimer()->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->backgroundSync() == nullptr; }, 30000));
    EXPECT_TRUE(frame->syncPane()->text().startsWith("Not synchronized: The server cannot be reached"))
        << frame->syncPane()->text().toStdString();
    EXPECT_TRUE(frame->syncPane()->toolTip().contains("Tools > Preference"));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(messages.empty());

    // Without a password the timer asks nothing: the status bar says so.
    SetKeyring(&keyring);
    // This account has a user name, but the keyring holds nothing for it, so the tick ends before
    // any runner exists. The tick is called directly because the timer is off.
    SaveSyncAccount({kNowhere, kUser});
    frame->SyncTick();
    EXPECT_EQ(frame->backgroundSync(), nullptr);
    EXPECT_TRUE(frame->syncPane()->text().contains("no password")) << frame->syncPane()->text().toStdString();
    EXPECT_EQ(dialogs, 0);
}

// Adds a real server to the fixture. Each test gets its calendar from NewSyncAccount and can count
// the objects in it from zero.
class BackgroundSyncTest : public SyncIntervalTest {
protected:
    void SetUp() override {
        // The skip returns from here, before the base class sets anything up.
        if (const std::string missing = MissingServer(ServerKind::Radicale); !missing.empty()) GTEST_SKIP() << missing;
        SyncIntervalTest::SetUp();
        std::string error;
        server = SharedRadicale(&error);
        ASSERT_TRUE(server) << error;
        calendar = NewSyncAccount(*server, keyring);
        ASSERT_FALSE(calendar.isEmpty());
    }
    // Runs one whole sync and then handles the events still queued, so that view updates are done
    // when the caller counts them. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void SyncInBackground() {
        ASSERT_TRUE(frame->StartBackgroundSync());
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->backgroundSync() == nullptr; }, 60000));
        QCoreApplication::processEvents();
    }
    // The server's copy of the one event it holds, retitled.
    void RetitleThere(const QString& from, const QString& to) {
        sync::DavClient client(sync::DavOptions{QUrl(calendar), kUser, kPassword, {}, 30000});
        sync::DavListing listing;
        ASSERT_TRUE(client.List(listing).ok());
        // With exactly one event there is no doubt which one gets the new title.
        ASSERT_EQ(listing.members.size(), 1u);
        const QString there = server->base() + listing.members[0].path;
        HttpAnswer got = Curl("GET", there, {}, kUser, kPassword);
        ASSERT_EQ(got.status, 200);
        // If `from` does not occur, the body goes back unchanged and nothing fails here, so the
        // caller must pass the title the server has now.
        got.body.replace(("SUMMARY:" + from).toUtf8(), ("SUMMARY:" + to).toUtf8());
        ASSERT_LT(Curl("PUT", there, got.body, kUser, kPassword).status, 300);
    }
    // Closes the frame as the user does; `atExit` gets the exit's progress
    // window, if one comes.
    bool Close(const std::function<void(CSyncWindow&)>& atExit = {}) {
        // Each call counts its own windows. exitResult is not reset and means something only when
        // a window came.
        exitWindows = 0;
        dialogExec = [&](QDialog& d) {
            auto* window = dynamic_cast<CSyncWindow*>(&d);
            if (!window) return int(QDialog::Rejected);
            ++exitWindows;
            EXPECT_EQ(HelpPageFor(window->cancelButton()), "sync.html");
            // Runs before the wait, so a click on Cancel in the callback comes while the window is
            // still at work.
            if (atExit) atExit(*window);
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->isDone(); }, 60000));
            exitResult = window->syncResult();
            return window->result();  // closed by itself, not by a Close button
        };
        return frame->close();
    }
    // Not owned here: SharedRadicale hands it out and this fixture never deletes it.
    DavServer* server = nullptr;
    QString calendar;
    int exitWindows = 0;
    sync::SyncResult exitResult;
};

TEST_F(BackgroundSyncTest, MeetingsComeInOneByOneWithoutReadingTheFolderAgain) {
    const std::string budget = Put("2004010109000010", "Budget");
    NewFrame();
    frame->resize(1280, 900);
    frame->AddToQuickView(budget);
    SyncInBackground();  // Budget goes to the server
    EXPECT_TRUE(frame->syncPane()->text().contains(": 1 sent, 0 received.")) << frame->syncPane()->text().toStdString();

    RetitleThere("Budget", "Budget revised");
    // Lunch falls on the same day as Budget, so both incoming changes touch the day shown below.
    const QByteArray lunch = Event("lunch", "Lunch", "20040101T140000", "20040101T150000");
    ASSERT_EQ(Curl("PUT", calendar + "lunch.ics", lunch, kUser, kPassword).status, 201);
    frame->calendar()->SwitchMode(ModeDay);
    frame->calendar()->SetDate(OleDateTime::FromParts(2004, 1, 1, 8, 0, 0));
    QCoreApplication::processEvents();
    // Taken after the queued events are handled, so the rebuild for the change of mode and date is
    // not counted against the sync.
    const unsigned before = frame->calendar()->modeView(ModeDay)->rebuilds();
    NoticeCount heard;
    store->AddObserver(&heard);
    SyncInBackground();
    // The observer lives on the stack and must be taken off the store before it goes out of scope.
    store->RemoveObserver(&heard);
    EXPECT_TRUE(frame->syncPane()->text().contains(": 0 sent, 2 received.")) << frame->syncPane()->text().toStdString();
    EXPECT_EQ(heard.reloaded, 0);
    // One notice at least for the retitled Budget and one for the new Lunch.
    EXPECT_GE(heard.others, 2);
    const unsigned rebuilds = frame->calendar()->modeView(ModeDay)->rebuilds() - before;
    EXPECT_GE(rebuilds, 1u);
    // Two meetings cost one rebuild if both arrive in one turn of the event loop, two if each has
    // its own turn.
    EXPECT_LE(rebuilds, 2u);
    EXPECT_EQ(store->map().size(), 2u);
    EXPECT_EQ(store->Lookup(budget).title, "Budget revised");
    CRightListView* pane = frame->quickViewPane();
    EXPECT_EQ(pane->entries().at(pane->firstShortcutIndex()).text, "Budget revised");
    // What came in is nothing to send back at exit.
    EXPECT_FALSE(frame->changedSinceSync());
    if (const char* shots = std::getenv("KRX_SNAPSHOT_DIR")) frame->grab().save(QString(shots) + "/background-sync.png");

    // Deleted there while its report is shown: the calendar goes back to the agenda.
    frame->ViewMeeting(budget);
    sync::DavClient client(sync::DavOptions{QUrl(calendar), kUser, kPassword, {}, 30000});
    sync::DavListing listing;
    ASSERT_TRUE(client.List(listing).ok());
    // The test chose the name lunch.ics itself but does not know the name Budget was sent under,
    // so Budget is whatever else is listed.
    for (const sync::DavMember& m : listing.members)
        if (!m.path.endsWith("lunch.ics")) {
            ASSERT_LT(Curl("DELETE", server->base() + m.path, {}, kUser, kPassword).status, 300);
        }
    SyncInBackground();
    EXPECT_FALSE(store->map().contains(budget));
    EXPECT_EQ(frame->calendar()->currentMode(), ModeAgenda);
}

TEST_F(BackgroundSyncTest, NoSecondSyncWhileOneRunsOrADialogIsOpen) {
    Put("2004010109000010", "Budget");
    NewFrame();
    // Shown rather than executed, so the dialog is open while the test goes on.
    QDialog modal;
    modal.setModal(true);
    modal.show();
    frame->SyncTick();
    EXPECT_EQ(frame->backgroundSync(), nullptr);
    modal.hide();
    frame->SyncTick();
    // Kept to compare by address: a later tick must leave this very runner in place, not merely
    // some runner.
    CSyncRunner* running = frame->backgroundSync();
    ASSERT_NE(running, nullptr);
    frame->SyncTick();
    EXPECT_EQ(frame->backgroundSync(), running);
    EXPECT_FALSE(frame->StartBackgroundSync());
    // Tools > Synchronize meanwhile opens no window either.
    int windows = 0;
    dialogExec = [&](QDialog&) { return ++windows, int(QDialog::Rejected); };
    frame->RunCommand(cmd::kSynchronize);
    EXPECT_EQ(windows, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->backgroundSync() == nullptr; }, 60000));
    EXPECT_EQ(server->CountObjects(calendar), 1);
}

TEST_F(BackgroundSyncTest, AnOpenModifySheetIsToldOfTheSyncsChangeOnOk) {
    const std::string budget = Put("2004010109000010", "Budget");
    NewFrame();
    // Puts Budget on the server, where RetitleThere expects to find one event.
    SyncInBackground();
    RetitleThere("Budget", "Budget (server)");
    sheetDriver = [&](CMeetingSheet& sheet) {
        // The sheet was open when the sync wrote its meeting.
        SyncInBackground();
        sheet.detailPage()->titleEdit()->setText("Budget (here)");
        // No keeps what the sync stored: the sheet opened with "Budget", the store now says
        // "Budget (server)", and "Budget (here)" is dropped.
        answer = MessageAnswer::No;
        sheet.Ok();
        return sheet.result();
    };
    frame->ModifyMeetingById(budget);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("changed by another program")) << messages[0].toStdString();
    EXPECT_EQ(store->Lookup(budget).title, "Budget (server)");
}

TEST_F(BackgroundSyncTest, AtExitOnlyChangesHereAreSent) {
    const std::string budget = Put("2004010109000010", "Budget");
    NewFrame();
    EXPECT_TRUE(Close());  // nothing changed since the start
    EXPECT_EQ(exitWindows, 0);
    EXPECT_EQ(server->CountObjects(calendar), 0);

    NewFrame();
    MeetingRecord r = store->Lookup(budget);
    r.title = "Budget, final";
    ASSERT_TRUE(store->ModifyMeeting(r));
    SaveSyncAccount({});  // no account: no sync
    EXPECT_TRUE(Close());
    EXPECT_EQ(exitWindows, 0);

    SaveSyncAccount({calendar, kUser});
    NewFrame();
    // The new frame counts changes from its own start, so it takes another edit to give the exit
    // something to send.
    r.title = "Budget, really final";
    ASSERT_TRUE(store->ModifyMeeting(r));
    EXPECT_TRUE(Close());
    EXPECT_EQ(exitWindows, 1);
    EXPECT_EQ(exitResult.summary.sent.size(), 1u);
    EXPECT_EQ(server->CountObjects(calendar), 1);

    // Synchronized since the change: nothing at exit.
    NewFrame();
    r.title = "Budget, after all";
    ASSERT_TRUE(store->ModifyMeeting(r));
    SyncInBackground();
    EXPECT_TRUE(Close());
    EXPECT_EQ(exitWindows, 0);
}

TEST_F(BackgroundSyncTest, CancelAtExitStopsAfterTheMeetingInFlightAndTheProgramEnds) {
    NewFrame();
    for (int i = 0; i < 3; ++i) {
        MeetingRecord r = Meeting("M" + std::to_string(i), 2004, 1, 1, 9 + i, 0);
        ASSERT_FALSE(store->AddMeeting(r).empty());
    }
    // Cancel is clicked as soon as the window comes, so none of the three meetings reaches the
    // server. Close still returns true: Cancel ends the sync, not the exit.
    EXPECT_TRUE(Close([](CSyncWindow& w) { w.cancelButton()->click(); }));
    EXPECT_EQ(exitWindows, 1);
    EXPECT_TRUE(exitResult.cancelled);
    EXPECT_EQ(server->CountObjects(calendar), 0);
}

}  // namespace
}  // namespace krx::test
