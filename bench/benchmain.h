#pragma once
// The main of the benchmarks that run Qt: offscreen, and with the locale the
// tests use, so that runs compare across machines.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace krx::bench {

// Runs the benchmarks the command line names inside an application of type
// `App`; `afterwards` frees what they kept while the application still exists.
template <class App>
int RunBenchmarks(int argc, char** argv, const std::function<void()>& afterwards = {}) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterwards) afterwards();
    return 0;
}

}  // namespace krx::bench
