// Speed of planning reminders: one walk over the index of 100,000 meetings
// (what every change that can move a reminder costs), and the same after one
// meeting moved, which also brings that meeting's bucket of the index up to date.
#include <benchmark/benchmark.h>

#include <string>

#include "shell/reminderplan.h"
#include "storage/meeting.h"

namespace {

constexpr int kMeetings = 100000;

// Ids count i as seconds, so each meeting gets its own: 50000 becomes 2004-01-01 13:53:20.
krx::MeetingRecord Record(int i) {
    krx::MeetingRecord r;
    r.id = krx::FormatMeetingId({2004 + i / 8000000, 1 + i / 700000 % 12, 1 + i / 86400 % 28, i / 3600 % 24,
                                 i / 60 % 60, i % 60});
    // Days stop at 28, so the date exists in every month. The remainders repeat together every 840
    // meetings, so the whole map has only 840 different dates, spread over 2020 to 2039.
    r.date = krx::OleDateTime::FromParts(2020 + i % 20, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0);
    r.title = "Meeting " + std::to_string(i);
    return r;
}

// Built on the first call and then shared, so both benchmarks work on the same map.
krx::MeetingMap& BigMap() {
    static krx::MeetingMap map = [] {
        krx::MeetingMap m;
        m.reserve(kMeetings);
        for (int i = 0; i < kMeetings; ++i) {
            const krx::MeetingRecord r = Record(i);
            m.set(r.id, r);
        }
        return m;
    }();
    return map;
}

const krx::LocalSeconds kNow = krx::LocalSecondsOf({2030, 5, 6, 10, 0, 0});

void BM_PlanReminders(benchmark::State& state) {
    const krx::MeetingIndex index(BigMap());
    // The result is dropped: this call keeps any work done on first use out of the timed loop.
    index.entries();
    const krx::RemindedMeetings reminded;
    for (auto _ : state) {
        krx::ReminderPlan plan = krx::PlanReminders(index.entries(), kNow, 600, kNow - 60, reminded);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_PlanReminders)->Unit(benchmark::kMillisecond);

void BM_MoveThenPlan(benchmark::State& state) {
    krx::MeetingMap& map = BigMap();
    krx::MeetingIndex index(map);
    index.entries();
    krx::MeetingRecord moved = Record(kMeetings / 2);
    const krx::RemindedMeetings reminded;
    int minute = 0;
    for (auto _ : state) {
        // Taken before the date is overwritten, because StoreChanged needs both the old and the
        // new one.
        const krx::OleDateTime before = moved.date;
        // The remainder is taken before the 5 is added, so the start runs from 10:05 to 10:54 and
        // wraps, always within the hour after kNow and different from the previous round.
        moved.date = krx::OleDateTime::FromParts(2030, 5, 6, 10, 5 + minute++ % 50, 0);
        map.set(moved.id, moved);
        index.StoreChanged({krx::StoreChange::Modified, moved.id, before, moved.date});
        krx::ReminderPlan plan = krx::PlanReminders(index.entries(), kNow, 600, kNow - 60, reminded);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_MoveThenPlan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
