// Speed of the calendar's refreshes and paints on large stores: the real
// calendar page, offscreen, over a folder of 10,000 or 100,000 meetings with
// 600 in the shown month and 30 on the shown day. Each refresh is measured
// beside the least a refresh could do in the same run: one walk of a flat
// array holding the same dates. The two alternate in every iteration, and the
// ratio is of their sums.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLocale>
#include <QImage>
#include <QPixmap>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include "bench/benchclock.h"
#include "bench/benchmain.h"
#include "bench/benchhost.h"
#include "bench/meetingfolder.h"
#include "calendar/shared/calendarhost.h"
#include "calendar/calendarpage.h"
#include "calendar/day/daylistctrl.h"
#include "calendar/shared/displaymode.h"
#include "calendar/agenda/meetinglistctrl.h"
#include "calendar/month/monthgrid.h"
#include "calendar/month/monthlistctrl.h"
#include "controls/layoutsize.h"

namespace krx::bench {

struct Calendar {
    MeetingFolder folder;
    MeetingStore store{[this] { return folder.dir; }};
    BenchHost host{store};
    std::unique_ptr<CCalendarPage> page;
    std::vector<OleDateTime> dates;  // the same dates, flat, in map order

    explicit Calendar(int count) : folder(count) {
        store.LoadAll();
        if (store.map().size() != static_cast<std::size_t>(count)) std::abort();
        store.map().forEach([&](std::string_view, const MeetingRecord& r) { dates.push_back(r.date); });
        page = std::make_unique<CCalendarPage>(&host);
        page->resize(CalendarWidth(kDefaultLayoutWidth), kDefaultLayoutHeight);
        page->show();
        QApplication::processEvents();
        page->SetDate(OleDateTime::FromParts(kShownYear, kShownMonth, kShownDay, 12, 0, 0));
    }
};

// Released before the application object goes, as widgets must be.
std::map<std::int64_t, std::unique_ptr<Calendar>>& Calendars() {
    static std::map<std::int64_t, std::unique_ptr<Calendar>> made;
    return made;
}

Calendar& CalendarOf(std::int64_t count) {
    auto& slot = Calendars()[count];
    if (!slot) slot = std::make_unique<Calendar>(static_cast<int>(count));
    return *slot;
}

// The floor: read every date once and keep those of the shown month.
std::size_t WalkDates(const std::vector<OleDateTime>& dates) {
    static const double from = OleDateTime::FromParts(kShownYear, kShownMonth, 1).value();
    static const double to = OleDateTime::FromParts(kShownYear, kShownMonth + 1, 1).value();
    std::size_t n = 0;
    for (const OleDateTime& d : dates) n += d.value() >= from && d.value() < to;
    return n;
}

// Runs `work` and the floor walk alternately; the time reported is the work's.
template <class Work>
void BesideFloor(benchmark::State& state, Calendar& c, Work work) {
    double spent = 0, floor = 0;
    bool workFirst = false;
    for (auto _ : state) {
        workFirst = !workFirst;
        for (int pass = 0; pass < 2; ++pass) {
            const auto start = Clock::now();
            if ((pass == 0) == workFirst) {
                work();
                const double t = Seconds(Clock::now() - start);
                spent += t;
                state.SetIterationTime(t);
            } else {
                benchmark::DoNotOptimize(WalkDates(c.dates));
                floor += Seconds(Clock::now() - start);
            }
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = spent / n * 1e3;
    state.counters["floor_ms"] = floor / n * 1e3;
    state.counters["ratio"] = spent / floor;
}

void BM_AgendaRefresh(benchmark::State& state) {
    Calendar& c = CalendarOf(state.range(0));
    c.page->SwitchMode(ModeAgenda);
    BesideFloor(state, c, [&] { c.page->Refresh(); });
    if (c.page->meetingList()->rowCount() != 600) state.SkipWithError("the shown month should list 600 meetings");
}
BENCHMARK(BM_AgendaRefresh)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DayRefresh(benchmark::State& state) {
    Calendar& c = CalendarOf(state.range(0));
    c.page->SwitchMode(ModeDay);
    BesideFloor(state, c, [&] { c.page->Refresh(); });
    int shown = 0;
    for (int h = 0; h < kDayRows; ++h) shown += c.page->dayList()->slotTable().count(h);
    if (shown != 30) state.SkipWithError("the shown day should hold 30 meetings");
}
BENCHMARK(BM_DayRefresh)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WeekRefresh(benchmark::State& state) {
    Calendar& c = CalendarOf(state.range(0));
    c.page->SwitchMode(ModeWeek);
    BesideFloor(state, c, [&] { c.page->Refresh(); });
}
BENCHMARK(BM_WeekRefresh)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MonthRefresh(benchmark::State& state) {
    Calendar& c = CalendarOf(state.range(0));
    c.page->SwitchMode(ModeMonth);
    BesideFloor(state, c, [&] { c.page->Refresh(); });
    int counted = 0;
    for (int n : static_cast<CMonthListCtrl*>(c.page->visibleControl())->counts()) counted += n;
    if (counted < 600) state.SkipWithError("the shown month's grid should count its 600 meetings");
}
BENCHMARK(BM_MonthRefresh)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The text of a month cell's tooltip, built at every mouse move over a cell.
void BM_MonthTipText(benchmark::State& state) {
    Calendar& c = CalendarOf(state.range(0));
    const OleDateTime day = OleDateTime::FromParts(kShownYear, kShownMonth, kShownDay);
    BesideFloor(state, c, [&] { benchmark::DoNotOptimize(MonthTipText(c.store.index(), day)); });
}
BENCHMARK(BM_MonthTipText)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReportRefresh(benchmark::State& state) {
    Calendar& c = CalendarOf(state.range(0));
    std::string id;
    c.store.map().forEach([&](std::string_view key, const MeetingRecord&) { if (id.empty()) id = key; });
    c.page->ShowMeetingReport(id);
    BesideFloor(state, c, [&] { c.page->Refresh(); });
}
BENCHMARK(BM_ReportRefresh)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// One paint at a given size, from the 100,000-meeting store: what a refresh
// causes, the control's rows area (its viewport) painting itself into the
// image a window keeps as its backing store. `control_ms` is a paint of the
// whole control (frame and scroll bar too, on the parent's background), and
// `grab_ms` that paint into a new picture of the control's size, as grab()
// does it.
void BM_Paint(benchmark::State& state) {
    Calendar& c = CalendarOf(100000);
    const int mode = static_cast<int>(state.range(0));
    c.page->resize(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    c.page->SwitchMode(mode);
    auto* control = static_cast<QAbstractScrollArea*>(c.page->visibleControl());
    QWidget* rows = control->viewport();
    QImage target(control->size(), QImage::Format_ARGB32_Premultiplied);
    control->render(&target);  // fonts and caches warmed as on screen
    for (auto _ : state) {
        const auto start = Clock::now();
        rows->render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    constexpr int kRounds = 20;
    auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) control->render(&target);
    state.counters["control_ms"] = Seconds(Clock::now() - start) / kRounds * 1e3;
    start = Clock::now();
    for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(control->grab());
    state.counters["grab_ms"] = Seconds(Clock::now() - start) / kRounds * 1e3;
    c.page->resize(CalendarWidth(kDefaultLayoutWidth), kDefaultLayoutHeight);
}
BENCHMARK(BM_Paint)
    ->ArgNames({"mode", "width", "height"})
    ->Args({ModeAgenda, 710, 650})
    ->Args({ModeAgenda, 1820, 1350})
    ->Args({ModeAgenda, 300, 200})
    ->Args({ModeDay, 710, 650})
    ->Args({ModeDay, 1820, 1350})
    ->Args({ModeDay, 300, 200})
    ->Args({ModeWeek, 710, 650})
    ->Args({ModeWeek, 1820, 1350})
    ->Args({ModeMonth, 710, 650})
    ->Args({ModeMonth, 1820, 1350})
    ->Args({ModeMeeting, 710, 650})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace krx::bench

int main(int argc, char** argv) {
    return krx::bench::RunBenchmarks<QApplication>(argc, argv, [] { krx::bench::Calendars().clear(); });
}
