// How long a drop in the week grid takes at 100,000 meetings, in the real
// main window (offscreen) with everything that follows a change: the file
// written and flushed, the undo history, the search index, the reminders,
// the todos and the calendar redrawn. A drop is timed from the button's
// release over the new cell to the end of the turn of the event loop that
// shows the meeting there, painted (the press that starts the drag is
// reported on its own). Beside it, in the same run and alternating with it:
// the bare write of the same meeting file as the store must do it (a new
// file flushed, renamed over the old one, the folder flushed), the least a
// drop that keeps every change on disk at once can cost.
//
// Each kind of drop reports its median and its worst, the same less the time
// the drop waited for its own flushes (fsync) to the disk, and the processor
// time it took (which the machine's other work does not stretch); the first
// drop after start-up is timed on its own, as it meets every cold cache.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <dlfcn.h>
#include <time.h>
#include <memory>
#include <string>
#include <vector>

#include "bench/meetingfolder.h"
#include "calendar/calendarpage.h"
#include "calendar/search/searchservice.h"
#include "calendar/shared/displaymode.h"
#include "calendar/week/weeklistctrl.h"
#include "shell/folderload.h"
#include "shell/mainframe.h"
#include "shell/settings.h"
#include "storage/archive.h"
#include "storage/itemfiles.h"

// The program's own flushes, timed: every fsync the store makes on this
// thread is counted, so that a drop's time can be split into waiting for the
// disk and everything else.
namespace {
thread_local double g_fsyncMs = 0;
thread_local int g_fsyncs = 0;
}  // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    const auto start = std::chrono::steady_clock::now();
    const int result = real(fd);
    g_fsyncMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++g_fsyncs;
    return result;
}

namespace krx::bench {
namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kMeetings = 100000;
constexpr int kAgendaItems = 40;

const OleDateTime kShown = OleDateTime::FromParts(kShownYear, kShownMonth, kShownDay, 12, 0, 0);

// The program with its own settings and search cache, over a folder of
// 100,000 meetings read in full before the window shows (as a small folder is).
struct Program {
    QTemporaryDir home;
    MeetingFolder folder{kMeetings};
    std::string workingDirectory = folder.dir;
    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;

    Program() {
        setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
        setenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit().constData(), 1);
        if (!SaveAfterDirectoryChange(workingDirectory)) std::abort();
        SetBackgroundLoadFiles(static_cast<std::size_t>(-1));
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        frame->resize(1280, 900);
        frame->show();
        Settle();
        page().SetDate(kShown);
        page().SwitchMode(ModeWeek);
        week().verticalScrollBar()->setValue(7 * kWeekRowHeight);
        Settle();
    }
    ~Program() {
        frame.reset();
        store.reset();
    }

    CCalendarPage& page() { return *frame->calendar(); }
    CWeekListCtrl& week() { return *static_cast<CWeekListCtrl*>(page().modeView(ModeWeek)); }

    // Everything the drop left for later: queued updates, paints.
    static void Settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    void WaitForSearchIndex() {
        CSearchService* index = frame->searchIndex();
        const auto until = Clock::now() + std::chrono::minutes(5);
        while (index && !index->ready() && Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    void Mouse(QEvent::Type type, QPoint local) {
        QWidget* vp = week().viewport();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, QPointF(local), QPointF(vp->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    }

    // Of the latest drop: the time it waited for its flushes and how many it
    // made, the processor time it took, and how long the press and the first
    // move took (the drag's start, not timed as the drop).
    double lastDiskMs = 0, lastCpuMs = 0, lastPickUpMs = 0;
    int lastFlushes = 0;

    // Drags meeting `id` (shown in the grid) to the cell of `hour` and weekday
    // column `column`; the time from the button's release until the grid
    // shows the meeting there, painted.
    double Drop(const std::string& id, int hour, int column) {
        const std::optional<WeekSlotTable::Ref> at = week().slotTable().locate(id);
        if (!at || at->index >= kWeekSlotsPerCell) std::abort();
        const EdgeRect cell = week().cellRect({at->hour, at->day + 1});
        const EdgeRect box = WeekBoxRect(cell, week().slotTable().count(at->hour, at->day), at->index);
        const EdgeRect target = week().cellRect({hour, column});
        const QPoint from(box.left + 3, box.top + 3), to(target.left + 5, target.top + 20);
        const auto pickUp = Clock::now();
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, to);
        Settle();
        lastPickUpMs = Ms(Clock::now() - pickUp);
        const double diskBefore = g_fsyncMs;
        const int flushesBefore = g_fsyncs;
        const double cpuBefore = ThreadCpuMs();
        const auto start = Clock::now();
        Mouse(QEvent::MouseButtonRelease, to);
        Settle();
        const double took = Ms(Clock::now() - start);
        lastCpuMs = ThreadCpuMs() - cpuBefore;
        lastDiskMs = g_fsyncMs - diskBefore;
        lastFlushes = g_fsyncs - flushesBefore;
        const std::optional<WeekSlotTable::Ref> now = week().slotTable().locate(id);
        if (!now || now->hour != hour || now->day != column - 1) std::abort();
        return took;
    }
};

// Released before the application object goes, as widgets must be.
std::unique_ptr<Program>& Made() {
    static std::unique_ptr<Program> program;
    return program;
}

Program& TheProgram() {
    if (!Made()) Made() = std::make_unique<Program>();
    return *Made();
}

// The meetings of the shown week that have a box: the 30 of the shown day
// (Tuesday) sit in hours 8..17.
std::vector<std::string> ShownDayMeetings(Program& p) {
    std::vector<std::string> ids;
    for (int h = 0; h < kWeekRows; ++h)
        for (int k = 0; k < kWeekSlotsPerCell; ++k)
            if (const std::string* id = p.week().slotTable().find(WeekSlotTable::SlotNumber(h, 2, k))) ids.push_back(*id);
    return ids;
}

// The bare write of a meeting file beside the folder's meetings.
double BareWrite(Program& p, const std::string& id) {
    const std::string bytes = EncodeMeeting(p.store->Lookup(id));
    const std::string path = p.workingDirectory + "/bare-write.bin";
    const auto start = Clock::now();
    if (!CommitBytes(path, bytes)) std::abort();
    return Ms(Clock::now() - start);
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// Per drop: its time, and its time beside its own flushes.
struct Drops {
    std::vector<double> times, beyondDisk, cpu, pickUp, bare;
    int flushes = 0;
    void add(const Program& p, double took, double bareWrite) {
        times.push_back(took);
        beyondDisk.push_back(took - p.lastDiskMs);
        cpu.push_back(p.lastCpuMs);
        pickUp.push_back(p.lastPickUpMs);
        bare.push_back(bareWrite);
        flushes = p.lastFlushes;
    }
};

void Report(benchmark::State& state, const Drops& d) {
    state.counters["median_ms"] = Percentile(d.times, 0.5);
    state.counters["p90_ms"] = Percentile(d.times, 0.9);
    state.counters["worst_ms"] = Percentile(d.times, 1.0);
    state.counters["beyond_disk_median_ms"] = Percentile(d.beyondDisk, 0.5);
    state.counters["beyond_disk_worst_ms"] = Percentile(d.beyondDisk, 1.0);
    state.counters["cpu_median_ms"] = Percentile(d.cpu, 0.5);
    state.counters["cpu_worst_ms"] = Percentile(d.cpu, 1.0);
    state.counters["pick_up_worst_ms"] = Percentile(d.pickUp, 1.0);
    state.counters["flushes"] = d.flushes;
    state.counters["bare_median_ms"] = Percentile(d.bare, 0.5);
    state.counters["bare_worst_ms"] = Percentile(d.bare, 1.0);
}


// Drops the meetings of the shown day, one a turn, to Thursday and back;
// with agenda: each carries an agenda of 40 items, whose times move along.
void DropRound(benchmark::State& state, bool withAgenda) {
    Program& p = TheProgram();
    std::vector<std::string> ids = ShownDayMeetings(p);
    if (ids.empty()) {
        state.SkipWithError("the shown day has no meetings");
        return;
    }
    if (withAgenda) {
        std::vector<AgendaItem> agenda(kAgendaItems);
        for (int i = 0; i < kAgendaItems; ++i) {
            agenda[i].text = "Item " + std::to_string(i);
            agenda[i].time = OleDateTime::FromParts(kShownYear, kShownMonth, kShownDay, 9, i, 0);
        }
        for (const std::string& id : ids)
            if (!p.store->WriteAgenda(id, agenda)) std::abort();
        Program::Settle();
    }
    Drops drops;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& id = ids[next % ids.size()];
        ++next;
        const std::optional<WeekSlotTable::Ref> at = p.week().slotTable().locate(id);
        // To Thursday at the same hour, and back to Tuesday next time round.
        const int column = at->day == 2 ? 5 : 3;
        const double took = p.Drop(id, at->hour, column);
        state.SetIterationTime(took / 1e3);
        drops.add(p, took, BareWrite(p, id));
    }
    // Everything back on Tuesday for the next round.
    for (const std::string& id : ids)
        if (const std::optional<WeekSlotTable::Ref> at = p.week().slotTable().locate(id); at && at->day != 2)
            p.Drop(id, at->hour, 3);
    Report(state, drops);
}

void BM_FirstDrop(benchmark::State& state) {
    Program& p = TheProgram();
    const std::vector<std::string> ids = ShownDayMeetings(p);
    Drops drops;
    for (auto _ : state) {
        // Only the first of these is the first after start-up.
        const std::string& id = ids.front();
        const std::optional<WeekSlotTable::Ref> at = p.week().slotTable().locate(id);
        const double took = p.Drop(id, at->hour, at->day == 2 ? 5 : 3);
        state.SetIterationTime(took / 1e3);
        drops.add(p, took, BareWrite(p, id));
        state.counters["first_ms"] = drops.times.front();
    }
    Report(state, drops);
}
BENCHMARK(BM_FirstDrop)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The search index is built in the background after start-up; drops while
// it is being built, then after.
void BM_DropWhileIndexing(benchmark::State& state) { DropRound(state, false); }
BENCHMARK(BM_DropWhileIndexing)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Drop(benchmark::State& state) {
    TheProgram().WaitForSearchIndex();
    DropRound(state, false);
}
BENCHMARK(BM_Drop)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DropWithAgenda(benchmark::State& state) {
    TheProgram().WaitForSearchIndex();
    DropRound(state, true);
}
BENCHMARK(BM_DropWithAgenda)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace krx::bench

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halcyra"));
    QApplication::setApplicationName(QStringLiteral("Kestrix bench"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    krx::bench::Made().reset();
    return 0;
}
