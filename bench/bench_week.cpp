// Speed of showing a week: building the week grid's slot table from a map of
// 100,000 meetings, beside the bare walk over the same dates in a flat array
// (the least any rebuild from all meetings can cost).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calendar/week/weekslots.h"
#include "storage/meeting.h"
#include "tests/support/plainwalks.h"

namespace {

constexpr int kMeetings = 100000;

// Meetings spread over ten years, a few hundred of them in the shown week.
const krx::MeetingMap& BigMap() {
    static const krx::MeetingMap map = [] {
        krx::MeetingMap m;
        m.reserve(kMeetings);
        for (int i = 0; i < kMeetings; ++i) {
            krx::MeetingRecord r;
            r.id = krx::FormatMeetingId({2004 + i / 8000000, 1 + i / 700000 % 12, 1 + i / 86400 % 28,
                                         i / 3600 % 24, i / 60 % 60, i % 60});
            r.date = krx::OleDateTime::FromParts(2000 + i % 10, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0);
            r.title = "Meeting " + std::to_string(i);
            m.set(r.id, r);
        }
        return m;
    }();
    return map;
}

const krx::OleDateTime kShown = krx::OleDateTime::FromParts(2004, 5, 12, 9, 0, 0);

void BM_ShowWeekFromMap(benchmark::State& state) {
    const krx::MeetingMap& map = BigMap();
    for (auto _ : state) {
        krx::WeekSlotTable table = krx::BuildWeekSlotTable(map, kShown);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_ShowWeekFromMap)->Unit(benchmark::kMillisecond);

// Baseline: the same dates as a flat array, counted against the week's bounds.
void BM_FlatArrayWalk(benchmark::State& state) {
    std::vector<double> dates;
    BigMap().forEach([&](std::string_view, const krx::MeetingRecord& r) { dates.push_back(r.date.value()); });
    const double start = krx::WeekStart(kShown)->value(), end = start + 7;
    for (auto _ : state) {
        int inWeek = 0;
        for (const double d : dates) inWeek += d >= start && d < end;
        benchmark::DoNotOptimize(inWeek);
    }
}
BENCHMARK(BM_FlatArrayWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
