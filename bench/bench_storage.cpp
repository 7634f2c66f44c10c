// Speed of the meeting store: loading a folder of meeting files compared
// with making the same system calls and nothing else, and lookups and
// iteration over a large map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "benchclock.h"
#include "storage/folderreader.h"
#include "storage/meetingreader.h"
#include "storage/meetingstore.h"

namespace {

using krx::bench::Clock;
using krx::bench::ProcessCpuSeconds;
using krx::bench::Seconds;

krx::MeetingRecord SampleRecord(int i) {
    krx::MeetingRecord r;
    r.id = krx::FormatMeetingId({2004 + i / 8000000, 1 + i / 700000 % 12, 1 + i / 86400 % 28,
                                 i / 3600 % 24, i / 60 % 60, i % 60});
    r.reference = "REF-" + std::to_string(i);
    r.date = krx::OleDateTime::FromParts(2004, 1 + i % 12, 1 + i % 28, 9 + i % 8, i % 60, 0);
    r.title = "Budget review " + std::to_string(i);
    r.venue = "Room 4";
    r.presidedBy = "A. Chair";
    r.notes = "Bring the figures.\r\nSecond line of notes.";
    r.iconIndex = i % 72;
    return r;
}

// A folder of `count` meeting files, made once per size and removed at exit.
struct Fixture {
    std::string dir;
    std::vector<std::string> paths;
    std::vector<std::string> ids;

    explicit Fixture(int count) {
        std::string pattern = (std::filesystem::temp_directory_path() / "krx-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
        for (int i = 0; i < count; ++i) {
            const krx::MeetingRecord r = SampleRecord(i);
            const std::string path = dir + "/meeting" + r.id + ".mtg";
            const std::string bytes = krx::EncodeMeeting(r);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
            ::close(fd);
            paths.push_back(path);
            ids.push_back(r.id);
        }
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Fixture& FixtureOf(int count) {
    static std::map<int, std::unique_ptr<Fixture>> made;
    auto& slot = made[count];
    if (!slot) slot = std::make_unique<Fixture>(count);
    return *slot;
}

// The system calls LoadAll makes and nothing else: list the folder, sort the
// meeting files by name, then for each open it relative to the folder, ask
// its size, read it in one call and close it. No decoding, no map. With
// `threads` above 1 the sorted names are cut into that many slices, each
// read on a thread of its own (the caller's among them).
std::size_t SameSyscalls(const std::string& dir, unsigned threads = 1) {
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return 0;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (length >= 4 && std::strcmp(entry->d_name + length - 4, ".mtg") == 0 && entry->d_type != DT_DIR)
            names.emplace_back(entry->d_name, length);
    }
    std::sort(names.begin(), names.end());
    auto readSlice = [&](std::size_t from, std::size_t to) {
        std::size_t total = 0;
        char buffer[4096];
        for (std::size_t i = from; i < to; ++i) {
            const int fd = ::openat(::dirfd(folder), names[i].c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) continue;
            struct stat info{};
            if (::fstat(fd, &info) == 0 && info.st_size > 0) {
                const ssize_t got =
                    ::read(fd, buffer, std::min<std::size_t>(sizeof buffer, static_cast<std::size_t>(info.st_size)));
                if (got > 0) total += static_cast<std::size_t>(got);
            }
            ::close(fd);
        }
        return total;
    };
    std::vector<std::size_t> totals(threads);
    std::vector<std::thread> others;
    const std::size_t n = names.size();
    for (unsigned t = 1; t < threads; ++t)
        others.emplace_back([&, t] { totals[t] = readSlice(n * t / threads, n * (t + 1) / threads); });
    totals[0] = readSlice(0, n / threads);
    for (std::thread& t : others) t.join();
    ::closedir(folder);
    std::size_t total = 0;
    for (std::size_t t : totals) total += t;
    return total;
}


// LoadAll, the baseline and the baseline cut over LoadAll's threads run in
// every iteration, in rotating order so that none always finds the caches
// warmed by another; the time reported is LoadAll's. `ratio` is the sum of
// LoadAll's wall times over the baseline's, `cpu_ratio` the same for the CPU
// time the two spent (the whole process's: nothing else runs in it
// meanwhile); `split_ratio` and `split_cpu_ratio` compare LoadAll with the
// cut baseline the same way.
// The arguments: meetings; 1 to read through io_uring where the kernel
// allows it, 0 by plain calls (open, read into a buffer, close); the
// threads LoadAll reads with (1: the caller's alone). The baseline is always
// the one-thread open/stat/read/close loop. Goal at 100,000 meetings:
// LoadAll at most 0.7 of it.
void BM_LoadAllVsSameSyscalls(benchmark::State& state) {
    Fixture& fixture = FixtureOf(static_cast<int>(state.range(0)));
    krx::SetBatchedReading(state.range(1) != 0);
    const auto threads = static_cast<unsigned>(state.range(2));
    krx::SetLoadThreads(threads);
    krx::MeetingStore store([&] { return fixture.dir; });
    double wall[3] = {}, cpu[3] = {};  // LoadAll, baseline, cut baseline
    int first = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 3; ++pass) {
            const int which = (first + pass) % 3;
            const auto start = Clock::now();
            const double cpuStart = ProcessCpuSeconds();
            if (which == 0) store.LoadAll();
            else benchmark::DoNotOptimize(SameSyscalls(fixture.dir, which == 1 ? 1 : threads));
            const double t = Seconds(Clock::now() - start);
            wall[which] += t;
            cpu[which] += ProcessCpuSeconds() - cpuStart;
            if (which == 0) state.SetIterationTime(t);
        }
        first = (first + 1) % 3;
        if (store.map().size() != fixture.paths.size()) state.SkipWithError("not every meeting loaded");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = wall[1] / n * 1e3;
    state.counters["split_baseline_ms"] = wall[2] / n * 1e3;
    state.counters["loadall_ms"] = wall[0] / n * 1e3;
    state.counters["ratio"] = wall[0] / wall[1];
    state.counters["cpu_ratio"] = cpu[0] / cpu[1];
    state.counters["split_ratio"] = wall[0] / wall[2];
    state.counters["split_cpu_ratio"] = cpu[0] / cpu[2];
    state.SetItemsProcessed(state.iterations() * state.range(0));
    krx::SetBatchedReading(true);
    krx::SetLoadThreads(0);
}
// Threads: one, and the machine's cores (at most LoadAll's cap).
std::vector<std::int64_t> ThreadCounts() {
    const auto cores = static_cast<std::int64_t>(krx::LoadThreads());
    if (cores <= 1) return {1};
    return {1, cores};
}
BENCHMARK(BM_LoadAllVsSameSyscalls)
    ->ArgsProduct({{1000, 10000}, {0, 1}, ThreadCounts()})
    ->ArgNames({"meetings", "batched", "threads"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Few iterations would fit the default time at this size; ask for enough rounds.
BENCHMARK(BM_LoadAllVsSameSyscalls)
    ->ArgsProduct({{100000}, {0, 1}, ThreadCounts()})
    ->ArgNames({"meetings", "batched", "threads"})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

struct LoadedStore {
    Fixture& fixture = FixtureOf(100000);
    krx::MeetingStore store{[this] { return fixture.dir; }};
    LoadedStore() { store.LoadAll(); }
};

LoadedStore& Loaded() {
    static LoadedStore loaded;
    return loaded;
}

void BM_LookupEveryId(benchmark::State& state) {
    LoadedStore& loaded = Loaded();
    for (auto _ : state) {
        for (const std::string& id : loaded.fixture.ids) benchmark::DoNotOptimize(loaded.store.Lookup(id));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(loaded.fixture.ids.size()));
}
BENCHMARK(BM_LookupEveryId)->Unit(benchmark::kMillisecond);

void BM_IterateWholeMap(benchmark::State& state) {
    LoadedStore& loaded = Loaded();
    for (auto _ : state) {
        std::int64_t icons = 0;
        loaded.store.map().forEach([&](std::string_view, const krx::MeetingRecord& r) { icons += r.iconIndex; });
        benchmark::DoNotOptimize(icons);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(loaded.store.map().size()));
}
BENCHMARK(BM_IterateWholeMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
