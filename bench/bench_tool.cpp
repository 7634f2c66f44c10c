// kestrix-tool's list and check over 100,000, 300,000 and 1,000,000
// meetings, each run as the program itself (a child process, its output
// thrown away), beside reading the same files and nothing else. Both should
// grow in step with the count: the time a meeting is the figure to compare
// across the sizes.
//
// The million-meeting folder takes a while to make: with KRX_BENCH_FOLDERS
// set (see meetingfolder.h) it is made once and kept between runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/meetingfolder.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

krx::bench::MeetingFolder& FolderOf(int count) {
    static std::map<int, std::unique_ptr<krx::bench::MeetingFolder>> made;
    auto& slot = made[count];
    if (!slot) slot = std::make_unique<krx::bench::MeetingFolder>(count);
    return *slot;
}

struct ChildRun {
    double wallSeconds = 0;
    double cpuSeconds = 0;  // user and system
    long peakKb = 0;
    int status = 0;
};

ChildRun RunTool(const std::string& command, const std::string& dir) {
    const std::string tool = KRX_TOOL_PATH;
    char* args[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(command.c_str()),
                    const_cast<char*>(dir.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, args, environ) != 0) std::abort();
    rusage usage{};
    ::wait4(pid, &run.status, 0, &usage);
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakKb = usage.ru_maxrss;
    return run;
}

// Opens, reads and closes every meeting file of the folder, in name order.
double ReadEveryFile(const std::string& dir) {
    const auto start = Clock::now();
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        }
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char buffer[4096];
    std::size_t total = 0;
    for (const std::string& name : names) {
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<std::size_t>(got);
        ::close(fd);
    }
    ::close(dirFd);
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// range(0): meetings; range(1): 0 list, 1 check.
void BM_Tool(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string command = state.range(1) == 0 ? "list" : "check";
    krx::bench::MeetingFolder& folder = FolderOf(count);
    double wall = 0, cpu = 0, bare = 0;
    long peakKb = 0;
    for (auto _ : state) {
        const ChildRun run = RunTool(command, folder.dir);
        if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) state.SkipWithError("the tool failed");
        state.SetIterationTime(run.wallSeconds);
        wall += run.wallSeconds;
        cpu += run.cpuSeconds;
        peakKb = std::max(peakKb, run.peakKb);
        bare += ReadEveryFile(folder.dir);
    }
    const double runs = static_cast<double>(state.iterations()) * count;
    state.counters["us_per_meeting"] = wall / runs * 1e6;
    state.counters["cpu_us_per_meeting"] = cpu / runs * 1e6;
    state.counters["read_us_per_meeting"] = bare / runs * 1e6;
    state.counters["vs_read"] = wall / bare;
    state.counters["peak_rss_bytes_per_meeting"] = static_cast<double>(peakKb) * 1024.0 / count;
}
BENCHMARK(BM_Tool)
    ->ArgsProduct({{100000, 300000, 1000000}, {0, 1}})
    ->ArgNames({"meetings", "check"})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
