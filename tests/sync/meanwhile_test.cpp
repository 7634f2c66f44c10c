// The program goes on while a sync runs in the background: a meeting
// changed here after the sync looked at it is never overwritten or deleted
// by it (the next sync decides it again), and a sync stopped before its plan
// writes nothing.
#include <QDir>
#include <gtest/gtest.h>

#include "davserver.h"
#include "syncfolder.h"

namespace krx::test {
namespace {

DavServer* Server(std::string* error) {
    static std::unique_ptr<DavServer> server;
    if (!server) {
        server = std::make_unique<DavServer>(ServerKind::Radicale);
        if (!server->Start(error)) server.reset();
    }
    return server.get();
}

class SyncMeanwhile : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = MissingServer(ServerKind::Radicale); !missing.empty()) GTEST_SKIP() << missing;
        std::string error;
        server = Server(&error);
        ASSERT_TRUE(server) << error;
        url = server->NewCalendar(QStringLiteral("m%1").arg(++calendars));
        ASSERT_FALSE(url.isEmpty());
    }
    inline static int calendars = 0;
    DavServer* server = nullptr;
    QString url;
};

TEST_F(SyncMeanwhile, AMeetingChangedHereDuringTheSyncIsLeftForTheNextOne) {
    SyncFolder a(9), b(10);
    const MeetingId m1 = a.Add("Budget"), m2 = a.Add("Roadmap"), m3 = a.Add("Retro");
    a.Sync(url);
    b.Sync(url);
    a.Retitle(m1, "Budget (A)");
    a.Retitle(m2, "Roadmap (A)");
    a.Delete(m3);
    ASSERT_EQ(CountsOf(a.Sync(url).summary), (Counts{2, 0, 0, 1, 0}));

    // B's sync receives m1, m2 and deletes m3, in that order; after the
    // first step the program (its own store over the folder) changes the
    // other two.
    MeetingStore program([&] { return b.path(); });
    program.LoadAll();
    sync::SyncOptions options;
    options.progress = [&](std::size_t done, std::size_t, const sync::SyncSummary&) {
        if (done != 1) return;
        for (const MeetingId& id : {m2, m3}) {
            MeetingRecord r = program.Lookup(id);
            r.title += " (B, meanwhile)";
            ASSERT_TRUE(program.ModifyMeeting(r));
        }
    };
    const sync::SyncResult r = b.Sync(url, options);
    EXPECT_EQ(CountsOf(r.summary), (Counts{0, 1, 0, 0, 0}));
    ASSERT_EQ(r.summary.errors.size(), 2u);
    EXPECT_NE(r.summary.errors[0].find("changed here while"), std::string::npos) << r.summary.errors[0];
    EXPECT_EQ(b.Titles(), (std::vector<std::string>{"Budget (A)", "Retro (B, meanwhile)", "Roadmap (B, meanwhile)"}));

    // The next sync sees both sides changed m2 (a conflict copy of ours) and
    // m3 changed here, deleted there (sent again); nothing is lost.
    ASSERT_EQ(CountsOf(b.Sync(url).summary), (Counts{2, 1, 0, 0, 1}));
    EXPECT_EQ(b.Titles(), (std::vector<std::string>{"Budget (A)", "Retro (B, meanwhile)", "Roadmap (A)",
                                                    "Roadmap (B, meanwhile) (conflict copy)"}));
    a.Sync(url);
    EXPECT_EQ(a.Contents(), b.Contents());
}

TEST_F(SyncMeanwhile, StoppedBeforeItsPlanASyncWritesNothing) {
    SyncFolder a(9), b(10);
    for (const char* title : {"Budget", "Roadmap", "Retro"}) a.Add(title);
    a.Sync(url);
    const QDir folder(QString::fromStdString(b.path()));
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
    int asked = 0;
    sync::SyncOptions options;
    options.fetchBatch = 1;
    options.cancelled = [&] { return ++asked > 1; };  // once the first event is read
    const sync::SyncResult r = b.Sync(url, options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.outcome, sync::SyncOutcome::Done);
    EXPECT_EQ(CountsOf(r.summary), Counts{});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_EQ(CountsOf(b.Sync(url).summary), (Counts{0, 3, 0, 0, 0}));
}

}  // namespace
}  // namespace krx::test
