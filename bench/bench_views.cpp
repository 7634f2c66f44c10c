// Speed of the calendar's refreshes and paints on large stores: the real
// calendar page, offscreen, over a folder of 10,000 or 100,000 meetings with
// 600 in the shown month and 30 on the shown day. Each refresh is measured
// beside the least a refresh could do in the same run: one walk of a flat
// array holding the same dates. The two alternate in every iteration, and the
// ratio is of their sums.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QPixmap>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include "bench/meetingfolder.h"
#include "calendar/calendarhost.h"
#include "calendar/calendarpage.h"
#include "calendar/daylistctrl.h"
#include "calendar/displaymode.h"
#include "calendar/meetinglistctrl.h"
#include "controls/layoutsize.h"

namespace krx::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The frame, as far as the calendar needs it; commands do nothing.
class BenchHost : public CalendarHost, public MeetingCommands {
public:
    explicit BenchHost(const MeetingStore& store) : store_(store) {}
    const MeetingStore& meetings() const override { return store_; }
    MeetingCommands& commands() override { return *this; }
    QSize layoutSize() const override { return DefaultLayoutSize(); }
    OleDateTime pickerDateTime() const override { return OleDateTime::FromParts(kShownYear, kShownMonth, kShownDay); }
    void setPickerDateTime(const OleDateTime&) override {}
    void SetPickerFormat() override {}
    void AddMeetingAt(const OleDateTime&) override {}
    void ModifyMeetingById(const std::string&) override {}
    void DeleteMeetingById(const std::string&) override {}
    void ViewMeeting(const std::string&) override {}
    void AddToQuickView(const std::string&) override {}
    bool RescheduleMeeting(const std::string&, const OleDateTime&) override { return false; }

private:
    const MeetingStore& store_;
};

struct Calendar {
    MeetingFolder folder;
    MeetingStore store{[this] { return folder.dir; }};
    BenchHost host{store};
    std::unique_ptr<CCalendarPage> page;
    std::vector<OleDateTime> dates;  // the same dates, flat, in map order

    explicit Calendar(int count) : folder(count) {
        store.LoadAll();
        if (store.map().size() != static_cast<std::size_t>(count)) std::abort();
        store.map().forEach([&](const std::string&, const MeetingRecord& r) { dates.push_back(r.date); });
        page = std::make_unique<CCalendarPage>(&host);
        page->resize(CalendarWidth(kDefaultLayoutWidth), kDefaultLayoutHeight);
        page->show();
        QApplication::processEvents();
        page->SetDate(OleDateTime::FromParts(kShownYear, kShownMonth, kShownDay, 12, 0, 0));
    }
};

Calendar& CalendarOf(std::int64_t count) {
    static std::map<std::int64_t, std::unique_ptr<Calendar>> made;
    auto& slot = made[count];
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

// One paint of the visible control (as grab() draws it) at a given size,
// from the 100,000-meeting store.
void BM_Paint(benchmark::State& state) {
    Calendar& c = CalendarOf(100000);
    const int mode = static_cast<int>(state.range(0));
    c.page->resize(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    c.page->SwitchMode(mode);
    QWidget* control = c.page->visibleControl();
    control->grab();  // fonts and caches warmed as on screen
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(control->grab());
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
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
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace krx::bench

int main(int argc, char** argv) {
    // Offscreen, with the locale the tests use, so runs compare across machines.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
