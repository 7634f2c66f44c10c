// Importing an iCalendar file of many events, side by side with adding the
// same meetings through the store directly: the import may cost at most
// three times as much. Each writes into a fresh folder; the files are
// flushed to disk as every write of the store is.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/icalimport.h"
#include "storage/meetingstore.h"

namespace {

constexpr int kEvents = 10000;

struct Folder {
    std::string path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "krx-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
        if (path.empty()) std::abort();
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::string Title(int i) { return "Budget review " + std::to_string(i); }

krx::OleDateTime Start(int i) { return krx::OleDateTime::FromParts(2024, 1 + i % 12, 1 + i % 28, 9 + i % 8, 30, 0); }

// The events as a calendar program writes them: a title, a floating start,
// a venue and two attendees with their names.
const std::string& CalendarText() {
    static const std::string text = [] {
        std::string t = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n";
        char start[32];
        for (int i = 0; i < kEvents; ++i) {
            const krx::DateParts p = *Start(i).parts();
            std::snprintf(start, sizeof start, "%04d%02d%02dT%02d%02d00", p.year, p.month, p.day, p.hour, p.minute);
            t += "BEGIN:VEVENT\r\nUID:event-" + std::to_string(i) + "@bench\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" +
                 start + "\r\nSUMMARY:" + Title(i) +
                 "\r\nLOCATION:Room 4\r\nATTENDEE;CN=Ana Lima:mailto:ana@example.com\r\n"
                 "ATTENDEE;CN=Bo Chen:mailto:bo@example.com\r\nEND:VEVENT\r\n";
        }
        return t + "END:VCALENDAR\r\n";
    }();
    return text;
}

void BM_ImportEvents(benchmark::State& state) {
    const std::string& text = CalendarText();
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<Folder>();
        krx::MeetingStore store([&] { return folder->path; });
        store.LoadAll();
        state.ResumeTiming();
        const krx::ImportResult result = krx::ImportICalendar(store, text);
        if (result.added != kEvents) state.SkipWithError("not every event was added");
        state.PauseTiming();
        folder.reset();  // removing the files is no part of either
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

// The same meetings added with the store's own calls: the record, then its
// attendees. The clock moves on a second per meeting, so that no add waits.
void BM_AddThroughStore(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<Folder>();
        krx::MeetingStore store([&] { return folder->path; });
        store.LoadAll();
        krx::OleDateTime clock = krx::OleDateTime::FromParts(2024, 1, 1, 0, 0, 0);
        store.setClock([&] { return *clock.parts(); }, [] {});
        state.ResumeTiming();
        for (int i = 0; i < kEvents; ++i) {
            krx::MeetingRecord r;
            r.date = Start(i);
            r.title = Title(i);
            r.venue = "Room 4";
            const krx::MeetingId id = store.AddMeeting(r);
            clock = *clock.addSeconds(1);
            if (id.empty() || !store.WriteAttendees(id, {"Ana Lima", "Bo Chen"}).ok) {
                state.SkipWithError("a meeting could not be added");
                break;
            }
        }
        state.PauseTiming();
        folder.reset();  // removing the files is no part of either
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

BENCHMARK(BM_ImportEvents)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_AddThroughStore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
