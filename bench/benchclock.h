#pragma once
// The clocks the benchmarks measure by: the wall clock, and the processor
// time of the whole process (user and kernel, every thread, the kernel's
// io_uring workers among them), which unlike the wall clock does not grow
// while other programs on a busy machine hold the processor.
#include <chrono>

#include <time.h>

namespace krx::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline double ProcessCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace krx::bench
