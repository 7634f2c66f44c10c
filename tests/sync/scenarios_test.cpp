// Two working folders syncing through one real server: every scenario
// starts from both folders holding the same three meetings, changes either
// side, then syncs A, B and A again and checks what each sync did and that
// both folders end with the same meetings.
#include <QRegularExpression>
#include <functional>
#include <sstream>
#include <gtest/gtest.h>

#include "davserver.h"
#include "syncfolder.h"

namespace krx::test {
namespace {

// The state of one scenario. The test builds a new Env for each one, so both folders start empty,
// while the server is only referenced and outlives it. m1 to m3 are ids given out by folder A;
// they can be looked up in folder B too, because the opening syncs leave both folders with the
// same files.
struct Env {
    Env(DavServer& s, QString u) : server(s), url(std::move(u)) {}
    DavServer& server;
    QString url;
    SyncFolder a{9}, b{10};  // B's clock an hour later: its new ids differ from A's
    MeetingId m1, m2, m3;
};

// Counts are read from the side of the folder that syncs, in the order sent, received, deleted
// here, deleted there, conflict copies. {0, 1, 1, 0, 0} means that this folder received one
// meeting and deleted one of its own.
struct Scenario {
    const char* name;
    std::function<void(Env&)> change;
    Counts syncA, syncB, syncAgain;
    // May stay empty: the test asks whether it is set before calling it. It runs after both
    // folders have settled.
    std::function<void(Env&)> check = {};
};

// The calendar object of meeting `id` of folder A, by its UID.
QString ObjectUrl(Env& env, const MeetingId& id) {
    // Folder A must have synced first, since the file is looked up for a line that starts with the
    // UID and ends with a tab and the id. Keeping the tab in the comparison stops an id from
    // matching as the tail of a longer one. The url is joined without a separator, so it has to
    // end in a slash.
    std::istringstream uids(ReadFile(env.a.path() + "/.kestrix-uids"));
    for (std::string line; std::getline(uids, line);) {
        if (line.ends_with("\t" + id)) return env.url + QString::fromStdString(line.substr(0, line.find('\t'))) + ".ics";
    }
    return {};
}

// Another client rewrites one line of meeting m1's event (with its folded rest).
void ForeignEdit(Env& env, const char* name, const char* line) {
    // An ASSERT that fails in here leaves this helper and not the test. The scenario goes on until
    // the loop looks at HasFatalFailure.
    const QString url = ObjectUrl(env, env.m1);
    const HttpAnswer got = Curl("GET", url);
    ASSERT_EQ(got.status, 200) << url.toStdString();
    QString text = QString::fromUtf8(got.body);
    // The leading line break ties the name to the start of a line, and the [;:] after it keeps a
    // longer name with the same beginning from matching. The group takes in the continuation
    // lines, which start with a blank or a tab, so that no folded rest of the old value is left
    // behind.
    const QRegularExpression old(QStringLiteral("\r\n%1[;:][^\r]*(\r\n[ \t][^\r]*)*\r\n").arg(QLatin1String(name)));
    ASSERT_TRUE(text.contains(old)) << name;
    // Both line breaks belong to the match and are put back here. In the replacement a backslash
    // followed by a digit would stand for a captured group; the escapes used in the scenarios are
    // followed by a comma or a semicolon and stay literal.
    text.replace(old, QStringLiteral("\r\n%1\r\n").arg(QString::fromUtf8(line)));
    // Any 2xx answer will do: 201 / 100 and 204 / 100 both give 2.
    ASSERT_EQ(Curl("PUT", url, text.toUtf8()).status / 100, 2);
}

// The title the server kept of "Budget, revised" written with its comma
// unescaped: some servers store only the text before such a comma.
std::string KeptTitle(Env& env) {
    const QByteArray held = Curl("GET", ObjectUrl(env, env.m1)).body;
    // Each pattern includes the line break at its end, so "Budget" alone is not found inside
    // "Budget, revised". A summary in another form ends as "(neither)", which equals no title and
    // fails the comparison.
    if (held.contains("\r\nSUMMARY:Budget, revised\r\n") || held.contains("\r\nSUMMARY:Budget\\, revised\r\n"))
        return "Budget, revised";
    if (held.contains("\r\nSUMMARY:Budget\r\n")) return "Budget";
    return "(neither)";
}

// An event with none of this program's own properties, stored under an object name that differs
// from its UID.
const char kForeignEvent[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Another Calendar//EN\r\nBEGIN:VEVENT\r\n"
    "UID:foreign-1@example.org\r\nDTSTAMP:20260301T080000Z\r\nDTSTART:20260312T100000\r\n"
    "DTEND:20260312T110000\r\nSUMMARY:Lunch with the auditors\r\nLOCATION:Canteen\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// The entries run in this order, each on a calendar of its own. A count given as {} is all zeros:
// in EditHere A sends one meeting, B receives it, and A's second sync has nothing to do.
const Scenario kScenarios[] = {
    {"NothingChanged", [](Env&) {}, {}, {}, {}},
    {"EditHere", [](Env& e) { e.a.Retitle(e.m1, "Budget, second round"); }, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {}},
    {"AddAndDeleteOnTheOtherSide",
     [](Env& e) {
         // A syncs before B has told the server anything, so its first sync is empty. B then sends
         // "Hiring" and deletes m2 on the server, and A's second sync receives the one and deletes
         // the other.
         e.b.Add("Hiring");
         e.b.Delete(e.m2);
     },
     {}, {1, 0, 0, 1, 0}, {0, 1, 1, 0, 0}},
    {"BothEdit",
     [](Env& e) {
         // A syncs first, so its title reaches the server unopposed. B then receives that title
         // under m1 and keeps its own edit as a copy, which it sends: one sent, one received, one
         // copy. A's second sync fetches the copy.
         e.a.Retitle(e.m1, "Budget (A)");
         e.b.Retitle(e.m1, "Budget (B)");
     },
     {1, 0, 0, 0, 0}, {1, 1, 0, 0, 1}, {0, 1, 0, 0, 0},
     [](Env& e) {
         EXPECT_EQ(e.a.store().Lookup(e.m1).title, "Budget (A)");
         const std::vector<std::string> titles = e.a.Titles();
         EXPECT_NE(std::find(titles.begin(), titles.end(), "Budget (B) (conflict copy)"), titles.end());
     }},
    {"BothMakeTheSameEdit",
     [](Env& e) {
         // B finds the server's meeting equal to its own, so two edits with the same result move
         // nothing and make no copy.
         e.a.Retitle(e.m1, "Budget, final");
         e.b.Retitle(e.m1, "Budget, final");
     },
     {1, 0, 0, 0, 0}, {}, {}},
    {"DeletedHereChangedThere",
     [](Env& e) {
         // The change wins over the deletion. A removes the object, B sends its changed meeting
         // again, and A gets it back under the id it had deleted.
         e.a.Delete(e.m1);
         e.b.Retitle(e.m1, "Budget, kept");
     },
     {0, 0, 0, 1, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0},
     [](Env& e) { EXPECT_EQ(e.a.store().Lookup(e.m1).title, "Budget, kept"); }},
    {"ChangedHereDeletedThere",
     [](Env& e) {
         // The same rule from the other side: B receives the changed meeting again instead of
         // deleting it on the server.
         e.a.Retitle(e.m1, "Budget, kept");
         e.b.Delete(e.m1);
     },
     {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {},
     [](Env& e) { EXPECT_EQ(e.b.store().Lookup(e.m1).title, "Budget, kept"); }},
    {"BothDelete",
     [](Env& e) {
         // A's sync deletes the object. B then finds it gone on both sides, which counts as no
         // deletion of its own.
         e.a.Delete(e.m1);
         e.b.Delete(e.m1);
     },
     {0, 0, 0, 1, 0}, {}, {}},
    {"SameIdMadeOnBothSides",
     [](Env& e) {
         // Both clocks at the same second: the two new meetings share an id.
         const MeetingId onA = e.a.Add("Made on A");
         // The three opening meetings took seconds 0, 1 and 2 of nine o'clock, so "Made on A" was
         // made at second 3. B's clock is set to that moment and its advance function does
         // nothing, so the time stands still.
         e.b.store().setClock([] { return DateParts{2026, 3, 2, 9, 0, 3}; }, [] {});
         const MeetingId onB = e.b.Add("Made on B");
         ASSERT_EQ(onA, onB);
     },
     {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 1, 0, 0, 0},
     [](Env& e) {
         // Two different meetings that share an id must both survive, once each. The counts above
         // expect no conflict copy for them.
         const std::vector<std::string> titles = e.b.Titles();
         EXPECT_EQ(std::count(titles.begin(), titles.end(), "Made on A"), 1);
         EXPECT_EQ(std::count(titles.begin(), titles.end(), "Made on B"), 1);
     }},
    {"ForeignEvent",
     [](Env& e) {
         // 201 and not just any success: the object must be new in this calendar.
         ASSERT_EQ(Curl("PUT", e.url + "foreign-1.ics", kForeignEvent).status, 201);
     },
     {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {},
     [](Env& e) {
         const std::vector<std::string> titles = e.b.Titles();
         EXPECT_NE(std::find(titles.begin(), titles.end(), "Lunch with the auditors"), titles.end());
     }},
    {"ForeignChangeOfStart",
     [](Env& e) { ForeignEdit(e, "DTSTART", "DTSTART:20260311T160000"); },
     {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {},
     [](Env& e) {
         const MeetingRecord r = e.b.store().Lookup(e.m1);
         EXPECT_EQ(r.date.parts(), (DateParts{2026, 3, 11, 16, 0, 0}));
         EXPECT_EQ(r.title, "Budget");                               // the rest of our record kept
         EXPECT_EQ(e.b.store().ReadMinutes(e.m1).items.size(), 1u);  // and its items
     }},
    {"ForeignRetitleWithCommas",
     [](Env& e) {
         // Two edits of one object before A syncs are still one received meeting.
         ForeignEdit(e, "SUMMARY", "SUMMARY:Budget, revised");
         ForeignEdit(e, "LOCATION", "LOCATION:Room 5\\, south\\; east");
     },
     {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {},
     [](Env& e) {
         // A comma left unescaped is taken as it is, where the server kept it.
         const std::string kept = KeptTitle(e);
         for (SyncFolder* folder : {&e.a, &e.b}) {
             const MeetingRecord r = folder->store().Lookup(e.m1);
             EXPECT_EQ(r.title, kept);
             // On the wire the value is "Room 5\, south\; east"; the backslashes go when it is
             // read.
             EXPECT_EQ(r.venue, "Room 5, south; east");
             EXPECT_EQ(folder->store().ReadMinutes(e.m1).items.size(), 1u);
         }
     }},
    {"ForeignLongTitleFolded",
     [](Env& e) {
         // Unfolding removes the line break and one blank. The second blank belongs to the text,
         // so "asked" and "for" stay two words. The parameter before the colon must not end up in
         // the title, and the bare semicolon must.
         ForeignEdit(e, "SUMMARY",
                     "SUMMARY;LANGUAGE=en:Budget review of the numbers that the board asked\r\n  for\\, in spring; revised");
     },
     {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {},
     [](Env& e) {
         EXPECT_EQ(e.b.store().Lookup(e.m1).title, "Budget review of the numbers that the board asked for, in spring; revised");
     }},
};

// syncReport goes into SyncOptions::useSyncReport, so the same scenarios can run both ways against
// one kind of server.
struct ServerSetup {
    ServerKind kind;
    bool syncReport;
};

class SyncScenarios : public ::testing::TestWithParam<ServerSetup> {
protected:
    static DavServer& Server(ServerKind kind) {
        // One server for each kind, kept until the process ends. The two Radicale setups therefore
        // share a running server when they run in one process.
        static std::map<ServerKind, std::unique_ptr<DavServer>> servers;
        // The first lookup of a kind inserts an empty pointer; s refers to that slot, so the next
        // line fills the map itself.
        auto& s = servers[kind];
        if (!s) s = std::make_unique<DavServer>(kind);
        return *s;
    }
};

// Runs every scenario in one test body on one server. The opening syncs set up the common state,
// the change is made, three syncs are compared with their counts, and two more must find nothing
// to do before the contents are compared.
TEST_P(SyncScenarios, EachScenarioEndsWithTheSameMeetingsOnBothSides) {
    const ServerSetup setup = GetParam();
    if (const std::string missing = MissingServer(setup.kind); !missing.empty()) GTEST_SKIP() << missing;
    DavServer& server = Server(setup.kind);
    if (!server.running()) {
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
    }
    sync::SyncOptions options;
    options.useSyncReport = setup.syncReport;
    int n = 0;
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        // The number keeps scenarios apart and the letter keeps setups apart: the first scenario
        // gets "c1r" with the report and "c1l" without it, so a shared server holds no calendar
        // twice.
        const QString url = server.NewCalendar(QStringLiteral("c%1%2").arg(++n).arg(setup.syncReport ? "r" : "l"));
        ASSERT_FALSE(url.isEmpty());
        Env env(server, url);
        env.m1 = env.a.Add("Budget");
        env.m2 = env.a.Add("Roadmap");
        env.m3 = env.a.Add("Retro");
        // Fatal checks, because the counts of a scenario mean nothing unless both folders start
        // out equal.
        ASSERT_EQ(CountsOf(env.a.Sync(url, options).summary), (Counts{3, 0, 0, 0, 0}));
        ASSERT_EQ(CountsOf(env.b.Sync(url, options).summary), (Counts{0, 3, 0, 0, 0}));
        ASSERT_EQ(env.a.Files(), env.b.Files());  // byte for byte, every file

        s.change(env);
        // The order matters: A's changes reach the server before B looks at it, and A's second
        // sync picks up what B did.
        for (auto [folder, expected, label] : {std::tuple{&env.a, s.syncA, "A"}, std::tuple{&env.b, s.syncB, "B"},
                                               std::tuple{&env.a, s.syncAgain, "A again"}}) {
            const sync::SyncResult r = folder->Sync(url, options);
            EXPECT_EQ(r.outcome, sync::SyncOutcome::Done) << label << ": " << r.message.toStdString();
            // front() is evaluated when the check fails, and then the list is not empty.
            EXPECT_TRUE(r.summary.errors.empty()) << label << ": " << r.summary.errors.front();
            EXPECT_EQ(CountsOf(r.summary), expected) << label;
        }
        // Settled: nothing more to do on either side, the same meetings on both.
        EXPECT_EQ(CountsOf(env.b.Sync(url, options).summary), Counts{});
        EXPECT_EQ(CountsOf(env.a.Sync(url, options).summary), Counts{});
        // Contents takes the ids out, so this also holds where the folders keep a meeting under
        // different ids. The object count then shows that the server holds one object for each
        // meeting and no leftovers.
        EXPECT_EQ(env.a.Contents(), env.b.Contents());
        EXPECT_EQ(server.CountObjects(url), static_cast<int>(env.a.Contents().size()));
        if (s.check) s.check(env);
        // An ASSERT inside a change or check function returns from that function alone. Without
        // this line the next scenario would run after a fatal failure.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncScenarios,
                         ::testing::Values(ServerSetup{ServerKind::Radicale, true}, ServerSetup{ServerKind::Radicale, false},
                                           ServerSetup{ServerKind::Xandikos, true}),
                         [](const ::testing::TestParamInfo<ServerSetup>& p) {
                             // Radicale appears twice, and test names within a suite must be
                             // unique, so the way of syncing is part of the name.
                             return std::string(ServerName(p.param.kind)) + (p.param.syncReport ? "Report" : "Listing");
                         });

}  // namespace
}  // namespace krx::test
