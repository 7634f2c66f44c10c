// Speed of the todos of every meeting: the real calendar page, offscreen, over
// a folder of 100,000 meetings with three todos each. Opening the list (warm:
// what the view keeps is filled already) and bringing it up to date after one
// meeting's todos changed are each measured beside the least such a list
// could do in the same run: one walk over the same todos held in memory,
// keeping the open ones. The two alternate in every iteration; the ratio is
// of their sums. The first opening, which reads every todo file once, is
// measured on its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTableView>
#include <chrono>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "bench/benchclock.h"
#include "bench/benchmain.h"
#include "bench/benchhost.h"
#include "bench/meetingfolder.h"
#include "calendar/calendarpage.h"
#include "calendar/shared/displaymode.h"
#include "calendar/todos/todofilter.h"
#include "calendar/todos/todomodel.h"
#include "calendar/todos/todosview.h"

namespace krx::bench {

constexpr int kMeetings = 100000;
constexpr int kTodosEach = 3;

std::vector<TodoItem> TodosOf(int i) {
    return {{"Send the figures of item " + std::to_string(i), High, i % 2},
            {"Book the room", Medium, 0},
            {"Ask about the budget", static_cast<std::int32_t>(Low), i % 3 == 0}};
}

// Hands every change of the store to the page, as the frame does.
struct PageFollower : StoreObserver {
    CCalendarPage* page = nullptr;
    void StoreChanged(const StoreNotice& notice) override {
        if (page) page->NoteChange(notice);
    }
};

struct Todos {
    MeetingFolder folder{kMeetings};
    MeetingStore store{[this] { return folder.dir; }};
    BenchHost host{store};
    std::unique_ptr<CCalendarPage> page;
    PageFollower follower;
    std::vector<TodoItem> flat;  // the same todos, in memory
    std::string changed;         // the meeting whose todos the refresh reads again

    Todos() {
        for (int i = 0; i < kMeetings; ++i) {
            const MeetingRecord r = MeetingFolder::Record(i, 600, 30);
            const std::vector<TodoItem> todos = TodosOf(i);
            const std::string bytes = EncodeTodos(todos);
            const std::string path = ItemFileName(folder.dir, ItemKind::Todos, r.id);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
            ::close(fd);
            flat.insert(flat.end(), todos.begin(), todos.end());
            if (i == kMeetings / 2) changed = r.id;
        }
        store.LoadAll();
        if (store.map().size() != static_cast<std::size_t>(kMeetings)) std::abort();
        page = std::make_unique<CCalendarPage>(&host);
        follower.page = page.get();
        store.AddObserver(&follower);
        page->resize(CalendarWidth(kDefaultLayoutWidth), kDefaultLayoutHeight);
        page->show();
        page->SwitchMode(ModeTodos);  // the first opening fills what the view keeps
        QApplication::processEvents();
    }
    ~Todos() { store.RemoveObserver(&follower); }
    CTodosView& view() const { return *static_cast<CTodosView*>(page->modeView(ModeTodos)); }
};

// Released before the application object goes, as widgets must be.
std::unique_ptr<Todos>& Made() {
    static std::unique_ptr<Todos> made;
    return made;
}

Todos& TheTodos() {
    if (!Made()) Made() = std::make_unique<Todos>();
    return *Made();
}

// The floor: every todo from memory once, keeping the open ones.
std::size_t WalkTodos(const std::vector<TodoItem>& todos) {
    static std::vector<const TodoItem*> open;
    open.clear();
    for (const TodoItem& t : todos)
        if (t.done == 0) open.push_back(&t);
    return open.size();
}

// Runs `work` (which times itself) and the floor walk alternately.
template <class Work>
void BesideFloor(benchmark::State& state, Todos& t, Work work) {
    double spent = 0, floor = 0;
    bool workFirst = false;
    for (auto _ : state) {
        workFirst = !workFirst;
        for (int pass = 0; pass < 2; ++pass) {
            if ((pass == 0) == workFirst) {
                spent += work();
            } else {
                const auto start = Clock::now();
                benchmark::DoNotOptimize(WalkTodos(t.flat));
                floor += Seconds(Clock::now() - start);
            }
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = spent / n * 1e3;
    state.counters["floor_ms"] = floor / n * 1e3;
    state.counters["ratio"] = spent / floor;
}

// Opening the list from another mode, through its first paint.
void BM_TodosOpen(benchmark::State& state) {
    Todos& t = TheTodos();
    QTableView* table = t.view().table();
    QImage target(t.page->size(), QImage::Format_ARGB32_Premultiplied);
    BesideFloor(state, t, [&] {
        t.page->SwitchMode(ModeAgenda);
        const auto start = Clock::now();
        t.page->SwitchMode(ModeTodos);
        t.page->render(&target);
        const double s = Seconds(Clock::now() - start);
        state.SetIterationTime(s);
        return s;
    });
    const std::size_t open = WalkTodos(t.flat);
    if (static_cast<std::size_t>(table->model()->rowCount()) != open)
        state.SkipWithError("the list should show every open todo");
}
BENCHMARK(BM_TodosOpen)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// One meeting's todos written (a todo marked done, then open again), and the
// list brought up to date as the page's queued update does it. Only the
// update is timed; each write waits for the disk, so the count is fixed.
void BM_TodosRefreshAfterOneChange(benchmark::State& state) {
    Todos& t = TheTodos();
    t.page->SwitchMode(ModeTodos);
    std::vector<TodoItem> todos = t.store.ReadTodos(t.changed).items;
    BesideFloor(state, t, [&] {
        todos[1].done = todos[1].done ? 0 : 1;
        if (!t.store.WriteTodos(t.changed, todos)) std::abort();
        if (!t.view().model()->cache().hasPending()) std::abort();  // the notice came
        const auto start = Clock::now();
        t.page->Refresh();
        const double s = Seconds(Clock::now() - start);
        state.SetIterationTime(s);
        return s;
    });
    if (t.view().model()->cache().hasPending()) state.SkipWithError("the refresh should take in the change");
}
BENCHMARK(BM_TodosRefreshAfterOneChange)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// A word typed into the filter (and taken out again): every todo's text
// looked at, beside the same walk.
void BM_TodosFilter(benchmark::State& state) {
    Todos& t = TheTodos();
    t.page->SwitchMode(ModeTodos);
    bool typed = false;
    BesideFloor(state, t, [&] {
        typed = !typed;
        const auto start = Clock::now();
        t.view().filter()->setText(typed ? QStringLiteral("item 4242") : QString());
        const double s = Seconds(Clock::now() - start);
        state.SetIterationTime(s);
        return s;
    });
    t.view().filter()->setText(QString());
}
BENCHMARK(BM_TodosFilter)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first opening: every todo file read once (the files in the page cache).
void BM_TodosFirstOpen(benchmark::State& state) {
    Todos& t = TheTodos();
    for (auto _ : state) {
        t.page->SwitchMode(ModeAgenda);
        t.view().Note(StoreNotice{StoreChange::Reloaded, {}, std::nullopt, std::nullopt});
        const auto start = Clock::now();
        t.page->SwitchMode(ModeTodos);
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
}
BENCHMARK(BM_TodosFirstOpen)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace krx::bench

int main(int argc, char** argv) {
    return krx::bench::RunBenchmarks<QApplication>(argc, argv, [] { krx::bench::Made().reset(); });
}
