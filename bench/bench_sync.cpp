// Sync against a real Radicale, each beside the bare HTTP requests it can
// least do, in the same run over the same connection:
//  - a sync with nothing to do at 10,000 meetings (loading the folder, the
//    one request for changes and the local check) beside one PROPFIND of
//    the collection;
//  - a first sync of 1,000 meetings with items beside PUTting the same
//    1,000 bodies one after another on one kept-open connection.
// `ratio` is the sync's time over the baseline's.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "benchclock.h"
#include "document/icalmapping.h"
#include "meetingfolder.h"
#include "storage/itemfiles.h"
#include "sync/davclient.h"
#include "sync/syncengine.h"
#include "tests/sync/davserver.h"

namespace {

using krx::bench::Clock;
using krx::bench::Seconds;

// Declared ahead of its definition because the two functions need each other: Fail stops the
// server, and Server calls Fail when the start goes wrong.
krx::test::DavServer& Server();

// Stops the server too: exiting does not run the destructor of a static.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    Server().Stop();
    std::exit(1);
}

krx::test::DavServer& Server() {
    static krx::test::DavServer server(krx::test::ServerKind::Radicale);
    static bool started = false;
    if (!started) {
        // Set before Start, because a failed start calls Fail, which calls Server again. That
        // inner call must find the flag set and simply return the object; otherwise it would start
        // the server again and recurse.
        started = true;
        std::string error;
        if (!server.Start(&error)) Fail("Radicale did not start: " + error);
    }
    return server;
}

krx::sync::DavOptions At(const QString& url) {
    krx::sync::DavOptions options;
    options.collection = QUrl(url);
    options.timeoutMs = 600000;  // Radicale reads 10,000 new events before its first answer
    return options;
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed before
// the function returns and the next reader sees the whole file.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Makes the next sync of this folder a first one. Removing a file that is not there is no error,
// so this also works before any sync has run.
void ForgetSync(const std::string& dir) {
    std::filesystem::remove(dir + "/.kestrix-sync");
    std::filesystem::remove(dir + "/.kestrix-uids");
}

// 10,000 meetings here and the same 10,000 events on the server, in sync:
// the events are written into Radicale's folder directly (PUTting them would
// take minutes), then one sync records them and a second takes the token.
struct NoOpFixture {
    krx::bench::MeetingFolder folder{10000};
    QString url;
    NoOpFixture() {
        krx::test::DavServer& server = Server();
        url = server.NewCalendar(QStringLiteral("noop"));
        const QString events = server.RadicaleFolder(QStringLiteral("test")) + QStringLiteral("/noop/");
        krx::MeetingStore store([this] { return folder.dir; });
        store.LoadAll();
        std::string uids;
        store.map().forEach([&](std::string_view key, const krx::MeetingRecord&) {
            const std::string id(key);
            // The uid names the event's file, goes into the event itself and is listed beside the
            // meeting's id. For an id of 42 the file is bench-42.ics and the line is bench-42, two
            // tabs, 42.
            const std::string uid = "bench-" + id;
            WriteBytes(events.toStdString() + uid + ".ics", krx::MeetingToICalendar(store.SnapshotMeeting(id), uid, false));
            uids += uid + "\t\t" + id + "\n";
        });
        // Must be on disk before the first RunSync, which has to pair each event with its meeting
        // instead of sending or receiving it.
        WriteBytes(folder.dir + "/.kestrix-uids", uids);
        for (int i = 0; i < 2; ++i) {
            krx::sync::DavClient client(At(url));
            const krx::sync::SyncResult r = krx::sync::RunSync(store, client);
            // Anything sent, received or failed here means the two sides were not paired, and the
            // benchmark would then time real transfers.
            if (r.outcome != krx::sync::SyncOutcome::Done || !r.summary.errors.empty() || !r.summary.sent.empty() ||
                !r.summary.received.empty()) {
                Fail("the first sync did not match the events: " + r.message.toStdString());
            }
        }
    }
};

void BM_NoOpSyncVsOnePropfind(benchmark::State& state) {
    // Built when the benchmark first runs and kept for later calls, so the 10,000 events are
    // written only once.
    static NoOpFixture fixture;
    krx::MeetingStore store([&] { return fixture.folder.dir; });
    krx::sync::DavClient client(At(fixture.url));
    const QByteArray propfind = "<?xml version=\"1.0\"?><propfind xmlns=\"DAV:\"><prop><getetag/></prop></propfind>";
    double sync = 0, bare = 0;
    bool syncFirst = false;
    for (auto _ : state) {
        // Swaps the order each iteration so neither side always profits from going first.
        // Iteration one has syncFirst true: pass 0 syncs, pass 1 sends the PROPFIND. In iteration
        // two it is false, and pass 0 sends the PROPFIND.
        syncFirst = !syncFirst;
        for (int pass = 0; pass < 2; ++pass) {
            const auto start = Clock::now();
            if ((pass == 0) == syncFirst) {
                store.LoadAll();
                const krx::sync::SyncResult r = krx::sync::RunSync(store, client);
                const double t = Seconds(Clock::now() - start);
                sync += t;
                // Set only in this branch, once per iteration, so the time the framework reports
                // is the sync's alone; the baseline appears only in the counters.
                state.SetIterationTime(t);
                if (!r.summary.sent.empty() || !r.summary.received.empty()) state.SkipWithError("the sync had work to do");
            } else {
                // Depth 1 asks for the collection and its direct members, so the answer carries an
                // etag for each event. Success is 207, Multi-Status, not 200.
                const krx::sync::DavReply reply = client.Send("PROPFIND", client.collectionPath(), propfind, {{"Depth", "1"}});
                bare += Seconds(Clock::now() - start);
                if (reply.status != 207) state.SkipWithError("the PROPFIND failed");
            }
        }
    }
    const double n = static_cast<double>(state.iterations());
    // The sums are in seconds. With 10 iterations, a bare total of 2 gives 200 ms; the ratio needs
    // no division by n.
    state.counters["propfind_ms"] = bare / n * 1e3;
    state.counters["sync_ms"] = sync / n * 1e3;
    state.counters["ratio"] = sync / bare;
}
BENCHMARK(BM_NoOpSyncVsOnePropfind)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000 meetings, each with an agenda, attendees, minutes and todos.
struct FirstSyncFixture {
    krx::bench::MeetingFolder folder{1000};
    std::vector<std::pair<std::string, QByteArray>> bodies;  // uid, body
    FirstSyncFixture() {
        krx::MeetingStore store([this] { return folder.dir; });
        store.LoadAll();
        store.map().forEach([&](std::string_view key, const krx::MeetingRecord& r) {
            const std::string id(key);
            using krx::ItemKind;
            WriteBytes(krx::ItemFileName(folder.dir, ItemKind::Agenda, id),
                       krx::EncodeAgenda({{r.date, "Figures"}, {r.date, "Plans for " + r.title}}));
            WriteBytes(krx::ItemFileName(folder.dir, ItemKind::Attendees, id), krx::EncodeStrings({"Ines", "Olu", "Mara"}));
            WriteBytes(krx::ItemFileName(folder.dir, ItemKind::Minutes, id),
                       krx::EncodeStrings({"Agreed on the budget of " + r.title, "Next meeting in a week"}));
            WriteBytes(krx::ItemFileName(folder.dir, ItemKind::Todos, id),
                       krx::EncodeTodos({{"Send the figures", 1, 0}, {"Book the room", 2, 1}}));
            const std::string uid = "bare-" + id;
            // Encoded after the item files are written, and ahead of the timing, so the baseline
            // pays for requests only and not for building bodies.
            bodies.emplace_back(uid, QByteArray::fromStdString(krx::MeetingToICalendar(store.SnapshotMeeting(id), uid, false)));
        });
    }
};

void BM_FirstSyncVsBarePuts(benchmark::State& state) {
    static FirstSyncFixture fixture;
    krx::test::DavServer& server = Server();
    double sync = 0, bare = 0;
    int round = 0;
    bool syncFirst = false;
    for (auto _ : state) {
        syncFirst = !syncFirst;
        for (int pass = 0; pass < 2; ++pass) {
            state.PauseTiming();
            // Each pass gets an empty calendar of its own, first1 to first4 over the two
            // iterations, so neither side meets events the other has left.
            const QString url = server.NewCalendar(QStringLiteral("first%1").arg(++round));
            // The folder is shared by all passes. Without this, the second sync would start from
            // the records of the first.
            ForgetSync(fixture.folder.dir);
            krx::sync::DavClient client(At(url));
            krx::MeetingStore store([&] { return fixture.folder.dir; });
            state.ResumeTiming();
            const auto start = Clock::now();
            if ((pass == 0) == syncFirst) {
                store.LoadAll();
                const krx::sync::SyncResult r = krx::sync::RunSync(store, client);
                const double t = Seconds(Clock::now() - start);
                sync += t;
                state.SetIterationTime(t);
                // Compared with the number of bodies, so both sides are known to have delivered
                // the same count of meetings.
                if (r.summary.sent.size() != fixture.bodies.size()) state.SkipWithError("not every meeting was sent");
            } else {
                for (const auto& [uid, body] : fixture.bodies) {
                    if (!client.Put(client.MemberPath(QString::fromStdString(uid) + ".ics"), body, {}).ok()) {
                        // Only marks the run as failed; the remaining PUTs of this pass still go
                        // out.
                        state.SkipWithError("a PUT failed");
                    }
                }
                bare += Seconds(Clock::now() - start);
            }
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["puts_ms"] = bare / n * 1e3;
    state.counters["sync_ms"] = sync / n * 1e3;
    state.counters["ratio"] = sync / bare;
}
BENCHMARK(BM_FirstSyncVsBarePuts)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so whatever is left is a mistake.
    // Returning here comes before any server or folder is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Server().Stop();
    return 0;
}
