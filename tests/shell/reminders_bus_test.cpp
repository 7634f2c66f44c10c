// Reminders as desktop notifications, against a stand-in notification
// service on a private session bus (dbus-run-session), and without any.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

#include "calendar/calendarpage.h"
#include "calendar/shared/displaymode.h"
#include "res/commandids.h"
#include "shell/desktopnotifier.h"
#include "shell/reminders.h"
#include "shell_fixture.h"
#include "tests/support/probes.h"

namespace krx::test {

// What a notification service is asked, and the means to answer as one.
class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One entry per Notify call, holding the arguments the cases look at. The two unnamed
    // arguments of Notify are not kept.
    struct Notification {
        QString app, icon, summary, body;
        QStringList actions;
        QVariantMap hints;
    };

    explicit StandInNotifications(QDBusConnection bus) : bus_(bus) {}
    bool Register() {
        // The object goes up before the name is claimed, so whoever sees the name owned finds an
        // object behind it. If the object can't be registered, the name is not asked for.
        // ExportAllSlots puts only the slots on the bus, so Register and PressAction stay local
        // calls.
        return bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                   QDBusConnection::ExportAllSlots) &&
               bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    // Plays the user's click on a notification by broadcasting ActionInvoked. The id is not
    // checked against shown, so a caller has to pass one that Notify returned.
    void PressAction(uint id, const QString& key) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        // The order and the C++ types make up the signal's D-Bus signature, an unsigned integer
        // and then a string. A plain int here would give another signature, which a listener for
        // this signal would not match.
        signal << id << key;
        bus_.send(signal);
    }

    // In order of arrival. Notify derives its ids from the size, so emptying this between calls
    // would hand out the same ids again.
    std::vector<Notification> shown;
    std::vector<uint> closed;

public Q_SLOTS:
    // Qt builds the D-Bus signature from this parameter list, so the unnamed parameters have to
    // stay although nothing reads them.
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int) {
        shown.push_back({app, icon, summary, body, actions, hints});
        // The size is taken after the push, so the first notification gets 101 and the second 102.
        // The cases below use 101 as a literal.
        return static_cast<uint>(shown.size()) + 100;
    }
    // The list has no "body-markup", which tells a client that the body is wanted as plain text.
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    void CloseNotification(uint id) { closed.push_back(id); }
    // Qt sends the return value first and then each non-const reference parameter as a further
    // output, so the reply carries four strings.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("stand-in");
    }

private:
    QDBusConnection bus_;
};

namespace {

// Set in the child's environment by the ReminderBus case. ReminderNotifications skips its cases
// unless it is set.
const char* kInsideBus = "KRX_REMINDER_TEST_BUS";

// A bus of its own for the cases below: no service files (nothing is started
// on demand), anyone may own any name.
const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Runs the ReminderNotifications cases in a child on a private session bus,
// so that no test ever talks to the desktop it runs on.
TEST(ReminderBus, NotificationCasesOnAPrivateSessionBus) {
    // The filter given to the child already leaves this case out. The check keeps a run with a
    // wider filter from starting a further bus inside the private one.
    if (qEnvironmentVariableIsSet(kInsideBus)) GTEST_SKIP() << "this is the child on the private bus";
    const QString runner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (runner.isEmpty())
        GTEST_SKIP() << "dbus-run-session is not installed (scripts/setup.sh installs it): the desktop "
                        "notification cases need a private session bus";
    // Holds the configuration and the bus socket. It is declared before the child process object
    // and so is destroyed after it.
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The one %1 in the configuration becomes the temporary directory, so the bus makes its socket
    // there.
    config.write(QString::fromLatin1(kBusConfig).arg(dir.path()).toUtf8());
    // QFile buffers what is written. Without closing first, the runner could read an empty or
    // partial configuration.
    config.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kInsideBus), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that a hung run is ended with the bus and the cases.
    child.setChildProcessModifier([] { ::setsid(); });
    // What follows "--" is the program to run on the new bus: this same test binary, limited to
    // the cases that need it.
    child.start(runner, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--"),
                         QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=ReminderNotifications.*")});
    ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
    // On a timeout the negative pid addresses a whole process group. setsid made the runner the
    // leader of its group, so the group's id is the runner's pid.
    if (!child.waitForFinished(120000)) {
        ::kill(-static_cast<pid_t>(child.processId()), SIGKILL);
        // Gives the killed runner time to be reaped and its last output to arrive before that is
        // read for the message.
        child.waitForFinished(5000);
        FAIL() << "the notification cases did not end within two minutes:\n" << child.readAll().toStdString();
    }
    const QString output = QString::fromUtf8(child.readAll());
    // Checked along with the exit code, since the code means something only after a normal exit.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ]"))) << output.toStdString();
    // GoogleTest also exits with 0 when cases are skipped, so a child that did not get the
    // environment variable would otherwise count as a success.
    EXPECT_FALSE(output.contains(QStringLiteral("[  SKIPPED ]"))) << output.toStdString();
}

// 10:00:00 on 6 May 2030. The cases give times as seconds after it: with the lead of one minute, a
// meeting at 10:02 is due at T + 60.
const LocalSeconds T = LocalSecondsOf(DateParts{2030, 5, 6, 10, 0, 0});

// A frame on a fake clock at 10:00 with a one-minute lead.
class ReminderFrame : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        // Each call gives the next second and starts again after 60, so meetings added one after
        // the other in a case see different times. This clock is separate from now, which drives
        // the reminders.
        store->setClock([this] { return DateParts{2030, 1, 1, 0, 0, idSecond++ % 60}; }, [] {});
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        // Reads the member on each call, so assigning now is enough to move the reminders' time.
        frame->reminders()->SetClock([this] { return now; });
        frame->SetReminderMinutes(1);
    }
    // Adds a meeting on the day of T and returns the id from the store, which callers need to look
    // it up, change it or delete it.
    std::string Add(int hour, int minute, const std::string& venue = "Room 4") {
        MeetingRecord r;
        r.title = "Budget review";
        r.venue = venue;
        r.iconIndex = 2;
        r.date = OleDateTime::FromParts(2030, 5, 6, hour, minute, 0);
        return store->AddMeeting(r);
    }
    // The clock has to be set before the check, which reads it. Calling Check directly spares the
    // cases from waiting for real time to pass.
    void CheckAt(LocalSeconds t) {
        now = t;
        frame->reminders()->Check();
    }

    LocalSeconds now = T;
    int idSecond = 0;
    // Declared before the frame, which holds a plain pointer to it, so that the frame is destroyed
    // first.
    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;
};

// The fallback when there is no bus at all: the status bar and Quick View.
TEST_F(ReminderFrame, WithoutABusTheReminderShowsInTheFrame) {
    // No socket exists at this path, so connecting fails. It has to be set before the first check
    // that finds a reminder due.
    frame->notifier()->SetBusAddress(QStringLiteral("unix:path=/nonexistent/kestrix-test-bus"));
    const std::string id = Add(10, 2);
    CheckAt(T + 60);
    // isVisibleTo asks whether the pane would show if the frame did. The frame is not shown yet,
    // so isVisible would be false here.
    ASSERT_TRUE(frame->reminderPane()->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->reminderPane()->text().contains(QStringLiteral("Budget review")));
    EXPECT_TRUE(frame->reminderPane()->text().contains(QStringLiteral("10:02 AM · Room 4")));
    EXPECT_TRUE(frame->quickViewMap().contains(id));
    frame->resize(1000, 600);
    frame->show();
    test::Snapshot(frame->grab(), "reminder-in-frame.png");
    // Its link opens the meeting; deleting a meeting takes its reminder away.
    emit frame->reminderPane()->linkActivated(QStringLiteral("open"));
    EXPECT_EQ(frame->calendar()->currentMode(), ModeMeeting);
    EXPECT_EQ(frame->calendar()->viewedMeetingId(), id);
    EXPECT_FALSE(frame->reminderPane()->isVisibleTo(frame.get()));
    const std::string other = Add(10, 3);
    CheckAt(T + 120);
    ASSERT_TRUE(frame->reminderPane()->isVisibleTo(frame.get()));
    ASSERT_TRUE(store->DeleteMeeting(other).ok);
    // No check runs between the deletion and this line, so the store's change alone has to take
    // the reminder away.
    EXPECT_FALSE(frame->reminderPane()->isVisibleTo(frame.get()));
    // A meeting moved after its reminder takes the old time's away, and
    // within the lead gives the new one at once.
    const std::string moved = Add(10, 4);
    CheckAt(T + 180);
    MeetingRecord r = store->Lookup(moved);
    // At 11:00 the meeting is due at 10:59, while the clock stands at 10:03.
    r.date = OleDateTime::FromParts(2030, 5, 6, 11, 0, 0);
    ASSERT_TRUE(store->ModifyMeeting(r).ok);
    EXPECT_FALSE(frame->reminderPane()->isVisibleTo(frame.get()));
    // The clock still stands at 10:03:00 and this meeting was due at 10:02:30, so the reminder has
    // to appear without another check.
    r.date = OleDateTime::FromParts(2030, 5, 6, 10, 3, 30);
    ASSERT_TRUE(store->ModifyMeeting(r).ok);
    ASSERT_TRUE(frame->reminderPane()->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->reminderPane()->text().contains(QStringLiteral("10:03 AM")));
}

TEST_F(ReminderFrame, PreferencesSetTheLeadAndSaveItWhenChanged) {
    // Opens the preferences through the command, with dialogExec standing in for the user. The
    // inner lambda copies minutes and ok because it is stored in a member that outlives the call.
    // The cast relies on the command opening this very dialog.
    auto choose = [this](int minutes, bool ok) {
        dialogExec = [this, minutes, ok](QDialog& d) {
            auto& dlg = static_cast<CPreferencesDlg&>(d);
            EXPECT_EQ(dlg.reminderField()->value(), frame->reminders()->leadMinutes());
            dlg.reminderField()->setValue(minutes);
            if (ok) dlg.PressOk();
            else dlg.PressCancel();
            return dlg.result();
        };
        frame->RunCommand(cmd::kPreferences);
    };
    choose(0, true);
    EXPECT_EQ(frame->reminders()->leadMinutes(), 0);
    EXPECT_EQ(OpenUserSettings()->value("Reminder/Minutes").toInt(), 0);
    // Cancelling has to leave the 0 from the call before in force.
    choose(30, false);
    EXPECT_EQ(frame->reminders()->leadMinutes(), 0);
    choose(25, true);
    EXPECT_EQ(frame->reminders()->leadMinutes(), 25);
    EXPECT_EQ(ReadReminderMinutes(), 25);
    // The first start asks for the folder only.
    EXPECT_EQ(CPreferencesDlg(CPreferencesDlg::StartUp, "").reminderField(), nullptr);
}

TEST_F(ReminderFrame, StoredMinutesOutsideTheRangeGiveTheDefault) {
    // A missing entry, text that is no number, a negative and a far too large value all give 10.
    // Digits stored as text are accepted, and 0 is a value of its own, not a missing one.
    const std::pair<QVariant, int> cases[] = {
        {QVariant(), 10}, {QStringLiteral("abc"), 10}, {-5, 10}, {99999, 10}, {QStringLiteral("25"), 25}, {0, 0}};
    for (const auto& [stored, minutes] : cases) {
        // An invalid QVariant stands for no entry at all, so the value left by an earlier case has
        // to be removed.
        if (stored.isValid()) OpenUserSettings()->setValue("Reminder/Minutes", stored);
        else OpenUserSettings()->remove("Reminder/Minutes");
        EXPECT_EQ(ReadReminderMinutes(), minutes) << stored.toString().toStdString();
    }
}

TEST(ReminderMessage, TitleBodyAndIcon) {
    MeetingRecord r;
    r.id = "2030050610020010";
    r.title = "Budget review";
    r.venue = "R&D <lab>";
    r.iconIndex = 1;
    r.date = OleDateTime::FromParts(2030, 5, 6, 14, 5, 0);
    ItemList<AgendaItem> agenda;
    agenda.items = {{r.date, "Figures first"}, {r.date, "Questions"}};
    const ReminderMessage m = ReminderMessageFor(r, agenda);
    EXPECT_EQ(m.title, QStringLiteral("Budget review"));
    // 14:05 is written on the twelve-hour clock, and only the first of the two agenda items is
    // used. The venue stays unescaped here; EscapeBodyMarkup is a separate step.
    EXPECT_EQ(m.body, QStringLiteral("2:05 PM · R&D <lab>\nFigures first"));
    EXPECT_FALSE(m.icon.isNull());
    r.venue.clear();
    // Without a venue and an agenda their separators go too, leaving just the time.
    EXPECT_EQ(ReminderMessageFor(r, {}).body, QStringLiteral("2:05 PM"));
    EXPECT_EQ(EscapeBodyMarkup(QStringLiteral("R&D <lab> \"x\"")), QStringLiteral("R&amp;D &lt;lab&gt; \"x\""));
}

// ---- on the private bus ----------------------------------------------------

class ReminderNotifications : public ReminderFrame {
protected:
    void SetUp() override {
        // The skip returns before the frame or a connection is made. GoogleTest still calls
        // TearDown afterwards, which is why that tests serverBus for null.
        if (!qEnvironmentVariableIsSet(kInsideBus))
            GTEST_SKIP() << "runs inside the private session bus that ReminderBus starts";
        ReminderFrame::SetUp();
        serverBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in")));
        ASSERT_TRUE(serverBus->isConnected()) << serverBus->lastError().message().toStdString();
        // Not registered yet: each case calls Register when it wants a service to be there.
        server = std::make_unique<StandInNotifications>(*serverBus);
    }
    void TearDown() override {
        if (serverBus) {
            serverBus->unregisterService(QStringLiteral("org.freedesktop.Notifications"));
            serverBus->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
            server.reset();
            serverBus.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
        }
        frame.reset();
        ReminderFrame::TearDown();
    }
    bool WaitForNotifications(std::size_t n) {
        return QTest::qWaitFor([&] { return server->shown.size() >= n; }, 5000);
    }
    // Long enough for a call on the bus to arrive, had one been made.
    void Settle() { QTest::qWait(300); }

    std::unique_ptr<QDBusConnection> serverBus;
    std::unique_ptr<StandInNotifications> server;
};

TEST_F(ReminderNotifications, OneNotificationWithTitleBodyIconAndOpen) {
    ASSERT_TRUE(server->Register());
    const std::string id = Add(10, 2);
    ASSERT_TRUE(store->WriteAgenda(id, {AgendaItem{OleDateTime::FromParts(2030, 5, 6, 10, 2, 0), "Figures first"}}).ok);
    // One second before the reminder is due.
    CheckAt(T + 59);
    Settle();
    EXPECT_TRUE(server->shown.empty());
    CheckAt(T + 60);
    ASSERT_TRUE(WaitForNotifications(1));
    // Ten seconds later the meeting is still ahead, but its reminder has been given and must not
    // come twice.
    CheckAt(T + 70);
    Settle();
    ASSERT_EQ(server->shown.size(), 1u);
    const auto& n = server->shown.front();
    EXPECT_EQ(n.summary, QStringLiteral("Budget review"));
    EXPECT_EQ(n.body, QStringLiteral("10:02 AM · Room 4\nFigures first"));
    // Actions come in pairs, the key sent back with ActionInvoked and then the label the user
    // sees.
    EXPECT_EQ(n.actions, (QStringList{QStringLiteral("open"), QStringLiteral("Open")}));
    EXPECT_TRUE(n.hints.contains(QStringLiteral("image-data")));
    EXPECT_FALSE(frame->reminderPane()->isVisibleTo(frame.get()));

    // "Open" shows the meeting's report in the window.
    server->PressAction(101, QStringLiteral("open"));
    // The signal comes back over the bus, so the change of mode has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->calendar()->currentMode() == ModeMeeting; }, 5000));
    EXPECT_EQ(frame->calendar()->viewedMeetingId(), id);
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(ReminderNotifications, MovingReschedulesAndDeletingCancels) {
    ASSERT_TRUE(server->Register());
    const std::string moved = Add(10, 2);
    const std::string deleted = Add(10, 2, "Hall");
    MeetingRecord r = store->Lookup(moved);
    r.date = OleDateTime::FromParts(2030, 5, 6, 10, 10, 0);
    ASSERT_TRUE(store->ModifyMeeting(r).ok);
    ASSERT_TRUE(store->DeleteMeeting(deleted).ok);
    // Both meetings would have been due now at their first time, 10:02.
    CheckAt(T + 60);
    Settle();
    EXPECT_TRUE(server->shown.empty());
    // 10:09, one minute before the new time of 10:10.
    CheckAt(T + 9 * 60);
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(server->shown.front().body, QStringLiteral("10:10 AM · Room 4"));
    // Deleting a meeting whose notification is up takes it back.
    ASSERT_TRUE(store->DeleteMeeting(moved).ok);
    // Comparing the whole list also shows that no other id was closed and that 101 was closed
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->closed == std::vector<uint>{101}; }, 5000));
    Settle();
    EXPECT_EQ(server->shown.size(), 1u);
}

// A bus, but nobody serving notifications: the frame shows the reminder.
TEST_F(ReminderNotifications, WithoutAServiceTheReminderShowsInTheFrame) {
    const std::string id = Add(10, 2);
    CheckAt(T + 60);
    // Waited for rather than read at once, as the bus may have to answer first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->reminderPane()->isVisibleTo(frame.get()); }, 5000));
    EXPECT_TRUE(frame->quickViewMap().contains(id));
    // A service that comes later is used for the next reminder.
    ASSERT_TRUE(server->Register());
    Add(10, 5);
    // 10:04, when the meeting at 10:05 falls due.
    CheckAt(T + 4 * 60);
    EXPECT_TRUE(WaitForNotifications(1));
}

}  // namespace
}  // namespace krx::test

#include "reminders_bus_test.moc"
