// kestrix-tool sync as a user runs it: exit statuses, the login, and a sync
// killed at any moment.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include "davserver.h"
#include "storage/storeobserver.h"
#include "sync/davclient.h"
#include "syncfolder.h"

namespace krx::test {
namespace {

// An exitCode of -1 stands for a run that did not exit normally; no test expects it as a status.
struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

ToolRun RunTool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(KRX_TOOL_PATH), args);
    process.waitForFinished(120000);
    // exitCode() has a meaning after a normal exit alone, so a crash is turned into -1 here.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Every file of a folder, hidden ones too: name -> bytes.
std::map<QString, QByteArray> Snapshot(const std::string& dir) {
    std::map<QString, QByteArray> files;
    // Hidden files count here, unlike in SyncFolder::Files, so a refused sync may not even touch
    // the records it keeps for itself. Subfolders are not entered.
    QDirIterator it(QString::fromStdString(dir), QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        files[it.fileName()] = f.readAll();
    }
    return files;
}

// Runs every refused command line against one folder, comparing the folder with its first snapshot
// after each. The successful run at the end shows that the same server, password file and folder
// do work, so the refusals came from the arguments.
TEST(ToolSync, LoginAndExitStatuses) {
    if (const std::string missing = MissingServer(ServerKind::Radicale); !missing.empty()) GTEST_SKIP() << missing;
    const QString secret = QStringLiteral("s3cret-Pa55");
    DavServer server(ServerKind::Radicale);
    std::string error;
    ASSERT_TRUE(server.Start(&error, QStringLiteral("ines"), secret)) << error;
    const QString url = server.NewCalendar(QStringLiteral("team"));
    ASSERT_FALSE(url.isEmpty());
    // An address on the running server that answers but is no calendar.
    const QString plain = server.HomeUrl();

    SyncFolder folder;
    const MeetingId id = folder.Add("Budget");
    TempDir secrets;
    // The password is followed by a line break, as an editor would leave it. The successful run
    // below shows that the tool does not take the break as part of the password.
    WriteFile(secrets.file("right"), secret.toStdString() + "\n");
    WriteFile(secrets.file("wrong"), "guess\n");
    const QString dir = QString::fromStdString(folder.path());
    const QString right = QString::fromStdString(secrets.file("right"));
    const QString wrong = QString::fromStdString(secrets.file("wrong"));

    // Refused before anything changes here.
    struct Refused {
        QStringList args;
        int exitCode;
    };
    // Status 2 stands for arguments that cannot be used, including an address that is no calendar.
    // Status 4 stands for a login that is turned down or a server that cannot be reached.
    const Refused refused[] = {
        {{"--url", url, "--user", "ines", "--password-file", wrong}, 4},  // wrong password
        {{"--url", url}, 4},                                             // no login at all
        {{"--url", plain, "--user", "ines", "--password-file", right}, 2},   // not a calendar
        {{"--url", "http://127.0.0.1:9/cal/"}, 4},                           // nobody listening
        {{"--url", "http://192.0.2.7/cal/", "--user", "ines", "--password-file", right}, 2},  // password in clear
        {{"--url", "ftp://127.0.0.1/cal/"}, 2},
        {{"--url", url, "--user", "ines"}, 2},  // a name without a password file
        {{"--url", url, "--user", "ines", "--password-file", right + ".missing"}, 2},
        {{"--user", "ines", "--password-file", right}, 2},  // no URL
    };
    const std::map<QString, QByteArray> before = Snapshot(folder.path());
    for (const Refused& r : refused) {
        const ToolRun run = RunTool(QStringList{"sync", dir} + r.args);
        EXPECT_EQ(run.exitCode, r.exitCode) << r.args.join(' ').toStdString() << "\n" << run.err.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
        // The password may appear in neither stream, not even in an error about the login.
        EXPECT_FALSE((run.out + run.err).contains(secret));
        EXPECT_EQ(Snapshot(folder.path()), before) << r.args.join(' ').toStdString();
    }

    const ToolRun run = RunTool({"sync", dir, "--url", url, "--user", "ines", "--password-file", right});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The whole output is compared: one line for the meeting sent, then the totals. A change of
    // wording in the tool has to be made here too.
    EXPECT_EQ(run.out, QStringLiteral("sent %1\n1 sent, 0 received, 0 deleted here, 0 deleted there, 0 conflict copies\n")
                           .arg(QString::fromStdString(id)));
    EXPECT_FALSE((run.out + run.err).contains(secret));
    EXPECT_EQ(server.CountObjects(url), 1);
}

// Runs openssl; false when it fails.
bool OpenSsl(const QStringList& args, const QString& dir) {
    QProcess openssl;
    openssl.setWorkingDirectory(dir);
    openssl.start(QStringLiteral("openssl"), args);
    // waitForFinished is also false when openssl could not be started. The names in args are
    // relative to dir.
    return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
}

// https checks the server's certificate; a private authority is trusted
// only when given with --ca-file.
TEST(ToolSync, HttpsTrustsOnlyKnownAuthorities) {
    if (const std::string missing = MissingServer(ServerKind::Radicale); !missing.empty()) GTEST_SKIP() << missing;
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) GTEST_SKIP() << "openssl is not installed";
    TempDir pki;
    const QString dir = QString::fromStdString(pki.path());
    // The extension that names the server's address in its certificate. The same file serves
    // further down as a --ca-file that holds no certificate.
    WriteFile(pki.file("san"), "subjectAltName=IP:127.0.0.1\n");
    // The authority comes first, because its key signs the server's request in the third step.
    // -nodes leaves the keys without a passphrase, so nothing stops to ask for one.
    ASSERT_TRUE(OpenSsl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                         "-subj", "/CN=Kestrix Test Authority"}, dir));
    ASSERT_TRUE(OpenSsl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                         "/CN=127.0.0.1"}, dir));
    ASSERT_TRUE(OpenSsl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                         "-out", "server.pem", "-days", "2", "-extfile", "san"}, dir));
    DavServer server(ServerKind::Radicale);
    // Set before Start, so that the server comes up with the certificate; the https check below
    // confirms it.
    server.setTls(dir + "/server.pem", dir + "/server.key");
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const QString url = server.NewCalendar(QStringLiteral("team"));
    ASSERT_TRUE(url.startsWith("https://")) << url.toStdString();

    SyncFolder folder;
    folder.Add("Budget");
    const QString meetings = QString::fromStdString(folder.path());
    // The authority is unknown to the system, so the sync ends like an unreachable server, with
    // status 4. The calendar must still be empty afterwards: nothing was sent before the
    // certificate was judged.
    const ToolRun untrusted = RunTool({"sync", meetings, "--url", url});
    EXPECT_EQ(untrusted.exitCode, 4) << untrusted.out.toStdString();
    EXPECT_EQ(server.CountObjects(url), 0);
    // A file without a certificate is an unusable argument, status 2, and is not treated as if the
    // option were absent.
    EXPECT_EQ(RunTool({"sync", meetings, "--url", url, "--ca-file", dir + "/san"}).exitCode, 2);  // no certificate in it
    const ToolRun trusted = RunTool({"sync", meetings, "--url", url, "--ca-file", dir + "/ca.pem"});
    EXPECT_EQ(trusted.exitCode, 0) << trusted.err.toStdString();
}

// A sync killed at any moment leaves every file here whole, and the next one
// finishes the work without sending or receiving anything twice.
TEST(ToolSync, KilledAtAnyMomentTheNextSyncFinishesWithoutDuplicates) {
    if (const std::string missing = MissingServer(ServerKind::Radicale); !missing.empty()) GTEST_SKIP() << missing;
    DavServer server(ServerKind::Radicale);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const QString url = server.NewCalendar(QStringLiteral("team"));
    constexpr int kMeetings = 40;
    // Both clocks start at the same hour, which does no harm here because b makes no meetings of
    // its own.
    SyncFolder a, b;
    for (int i = 0; i < kMeetings; ++i) a.Add("Meeting " + std::to_string(i));

    // Folder a comes first, so its interrupted runs are uploads. Folder b then starts empty
    // against a full calendar, so its interrupted runs are downloads.
    for (SyncFolder* folder : {&a, &b}) {
        const QString dir = QString::fromStdString(folder->path());
        int cutShort = 0;
        // The delays spread the kill over start-up, listing and transfer. The folder is not reset
        // in between, so each run starts from what the killed one before it left.
        for (int delayMs : {15, 40, 80, 150, 250, 400, 600}) {
            QProcess tool;
            tool.start(QStringLiteral(KRX_TOOL_PATH), {"sync", dir, "--url", url});
            ASSERT_TRUE(tool.waitForStarted());
            QThread::msleep(static_cast<unsigned long>(delayMs));
            tool.kill();
            tool.waitForFinished();
            // Adds one when the kill hit a running tool. A tool that had already ended reports a
            // normal exit and adds nothing.
            cutShort += tool.exitStatus() == QProcess::CrashExit;
            const ToolRun check = RunTool({"check", dir});
            EXPECT_EQ(check.exitCode, 0) << delayMs << " ms: " << check.out.toStdString();
        }
        // Without an interrupted run the checks above would have tested nothing.
        EXPECT_GT(cutShort, 0) << "every sync ended before its kill";
        const ToolRun finish = RunTool({"sync", dir, "--url", url});
        EXPECT_EQ(finish.exitCode, 0) << finish.err.toStdString();
        // An exact count: a meeting that reached the server just before a kill must not be sent
        // again as a second object.
        EXPECT_EQ(server.CountObjects(url), kMeetings);
    }
    EXPECT_EQ(a.Files(), b.Files());
    // Sync reads the folder again first, so this starts from the files the tool wrote. Both
    // folders must have nothing left to do.
    EXPECT_EQ(CountsOf(a.Sync(url).summary), Counts{});
    EXPECT_EQ(CountsOf(b.Sync(url).summary), Counts{});
}

// Runs `action` once, at the first meeting the store writes.
class AtFirstWrite : public StoreObserver {
public:
    // Lets a test step in at a known point in the middle of a sync without relying on time. The
    // object lives on the test's stack, so it has to be removed from the store before it goes out
    // of scope.
    explicit AtFirstWrite(std::function<void()> action) : action_(std::move(action)) {}
    void StoreChanged(const StoreNotice& notice) override {
        // A reload is not a write. Counting it would spend the action before the sync had changed
        // anything.
        if (notice.change == StoreChange::Reloaded || !action_) return;
        // The action is taken out and cleared before it runs, so it cannot run twice, even if it
        // throws or causes further notices. The explicit nullptr is needed because a moved-from
        // function is not guaranteed to be empty.
        auto action = std::move(action_);
        action_ = nullptr;
        action();
    }

private:
    std::function<void()> action_;
};

TEST(SyncInterrupted, ServerStoppedMidSyncLeavesNothingHalfDone) {
    if (const std::string missing = MissingServer(ServerKind::Radicale); !missing.empty()) GTEST_SKIP() << missing;
    DavServer server(ServerKind::Radicale);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const QString url = server.NewCalendar(QStringLiteral("team"));
    // With B an hour later, A's ids sort before B's, which fixes what B handles first.
    SyncFolder a(9), b(10);
    for (int i = 0; i < 5; ++i) a.Add("From A " + std::to_string(i));
    ASSERT_EQ(CountsOf(a.Sync(url).summary).sent, 5u);
    for (int i = 0; i < 5; ++i) b.Add("From B " + std::to_string(i));

    // B receives A's meetings first (their ids are earlier); the server goes
    // away at the first of them, before B has sent its own.
    AtFirstWrite stop([&] { server.Stop(); });
    b.store().AddObserver(&stop);
    const sync::SyncResult cut = b.Sync(url);
    b.store().RemoveObserver(&stop);
    EXPECT_EQ(cut.outcome, sync::SyncOutcome::Unreachable);
    // Checked on the store as the broken sync left it, and again after reading the folder from
    // disk. The tool's own check then confirms it from another process.
    EXPECT_TRUE(b.store().skippedFiles().empty());
    b.store().LoadAll();
    EXPECT_TRUE(b.store().skippedFiles().empty());
    EXPECT_EQ(RunTool({"check", QString::fromStdString(b.path())}).exitCode, 0);

    ASSERT_TRUE(server.Restart(&error)) << error;
    const sync::SyncResult rest = b.Sync(url);
    EXPECT_EQ(rest.outcome, sync::SyncOutcome::Done) << rest.message.toStdString();
    // How far the first run got is left open. The two runs together must send and receive each of
    // the five meetings once.
    EXPECT_EQ(rest.summary.sent.size() + cut.summary.sent.size(), 5u);
    EXPECT_EQ(rest.summary.received.size() + cut.summary.received.size(), 5u);
    // A had sent its own meetings before the break, so it just receives B's five.
    EXPECT_EQ(CountsOf(a.Sync(url).summary), (Counts{0, 5, 0, 0, 0}));
    EXPECT_EQ(a.Files(), b.Files());
    EXPECT_EQ(server.CountObjects(url), 10);
}

// A sync stopped right after a conflict's copy is written (before the
// server's version replaces ours) makes no second copy when run again.
TEST(SyncInterrupted, ConflictCutOffAfterItsCopyMakesNoSecondCopy) {
    if (const std::string missing = MissingServer(ServerKind::Radicale); !missing.empty()) GTEST_SKIP() << missing;
    DavServer server(ServerKind::Radicale);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const QString url = server.NewCalendar(QStringLiteral("team"));
    SyncFolder a(9), b(10);
    const MeetingId m1 = a.Add("Budget");
    a.Sync(url);
    b.Sync(url);
    a.Retitle(m1, "Budget (A)");
    a.Sync(url);
    b.Retitle(m1, "Budget (B)");

    // Derives from nothing, so a handler for std::exception along the way would not catch it.
    struct Killed {};
    AtFirstWrite kill([] { throw Killed{}; });  // as a kill would, nothing after it runs
    b.store().AddObserver(&kill);
    EXPECT_THROW(b.Sync(url), Killed);
    // The exception passed through the sync, so the observer is still registered and has to be
    // removed before the next one.
    b.store().RemoveObserver(&kill);
    // The state at the cut: B's own title still stands under m1, and the copy already exists
    // beside it.
    EXPECT_EQ(b.Titles(), (std::vector<std::string>{"Budget (B)", "Budget (B) (conflict copy)"}));

    // The second run receives A's title and sends the copy. It counts one conflict copy although
    // the file was there already; the titles and the two objects below show that no other was
    // made.
    EXPECT_EQ(CountsOf(b.Sync(url).summary), (Counts{1, 1, 0, 0, 1}));
    a.Sync(url);
    EXPECT_EQ(a.Titles(), (std::vector<std::string>{"Budget (A)", "Budget (B) (conflict copy)"}));
    EXPECT_EQ(a.Contents(), b.Contents());
    EXPECT_EQ(server.CountObjects(url), 2);
}

// Another client writes a meeting between our listing and our PUT: the PUT
// is refused (412), the meeting is read again and becomes a conflict.
TEST(SyncInterrupted, WrittenInBetweenIsDecidedAgainNotOverwritten) {
    if (const std::string missing = MissingServer(ServerKind::Xandikos); !missing.empty()) GTEST_SKIP() << missing;
    DavServer server(ServerKind::Xandikos);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const QString url = server.NewCalendar(QStringLiteral("team"));
    SyncFolder a(9), b(10);
    const MeetingId m1 = a.Add("Budget"), m2 = a.Add("Roadmap");
    a.Sync(url);
    b.Sync(url);
    a.Retitle(m1, "Budget (A)");
    a.Sync(url);
    b.Retitle(m2, "Roadmap (B)");

    // B receives m1 first; right then A changes m2 on the server.
    AtFirstWrite meanwhile([&] {
        a.Retitle(m2, "Roadmap (A)");
        EXPECT_EQ(CountsOf(a.Sync(url).summary).sent, 1u);
    });
    b.store().AddObserver(&meanwhile);
    const sync::SyncResult r = b.Sync(url);
    b.store().RemoveObserver(&meanwhile);
    EXPECT_TRUE(r.summary.errors.empty()) << r.summary.errors.front();
    // B receives m1, then A's m2 once its own PUT has been refused. Its edit of m2 is kept as the
    // one copy, and that copy is the one meeting it sends.
    EXPECT_EQ(CountsOf(r.summary), (Counts{1, 2, 0, 0, 1}));
    EXPECT_EQ(b.store().Lookup(m2).title, "Roadmap (A)");
    a.Sync(url);
    EXPECT_EQ(a.Titles(), (std::vector<std::string>{"Budget (A)", "Roadmap (A)", "Roadmap (B) (conflict copy)"}));
    EXPECT_EQ(a.Contents(), b.Contents());
}

}  // namespace
}  // namespace krx::test
