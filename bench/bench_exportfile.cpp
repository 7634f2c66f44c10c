// Export Meeting of the big meeting (65,536 entries in each of its four
// lists, the report benchmark's texts: about 22 MB of item files) and of
// one of 4,096 entries, from its files to a file, as the program
// and the tool do it: the iCalendar file beside the HTML page of the same
// meeting from the same files, in the same run. Goals for the iCalendar
// file: its time within 2x the HTML page's, and `peak_over_files` (the most
// the allocator held beyond what it held before the export, against the
// five files' size) at most 2.
//
// The allocator's bytes are counted here by wrapping malloc and free: a
// sample of mallinfo2 before and after would miss the peak in between, and
// libical allocates with malloc, not with operator new.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "bench/benchmain.h"
#include "bench/bigmeeting.h"
#include "document/datetext.h"
#include "document/exportfile.h"
#include "storage/meetingstore.h"

// The counting wrappers: every block's usable size is added when it is
// handed out and taken off when it comes back.
extern "C" {
void* __libc_malloc(std::size_t);
void __libc_free(void*);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

std::atomic<long long> gLive{0}, gPeak{0};

void Count(void* block, bool added) {
    if (!block) return;
    const long long size = static_cast<long long>(::malloc_usable_size(block));
    const long long now = gLive.fetch_add(added ? size : -size, std::memory_order_relaxed) + (added ? size : -size);
    long long peak = gPeak.load(std::memory_order_relaxed);
    while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    Count(p, true);
    return p;
}
void free(void* p) {
    Count(p, false);
    __libc_free(p);
}
void* calloc(std::size_t n, std::size_t size) {
    void* p = __libc_calloc(n, size);
    Count(p, true);
    return p;
}
void* realloc(void* old, std::size_t size) {
    const long long before = old ? static_cast<long long>(::malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, size);
    if (p || size == 0) {
        gLive.fetch_sub(before, std::memory_order_relaxed);
        Count(p, true);
    }
    return p;
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    Count(p, true);
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) { return memalign(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), size); }
}

namespace {

const std::string& kId = krx::bench::kBigMeetingId;

// A figure of the process's memory from /proc/self/status, in bytes.
double StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) * 1024;
    return 0;
}

// Starts a new high-water mark of the resident memory at what it is now.
void ResetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The big meeting's folder, with the size of its five files and a folder
// for the exports.
struct Fixture : krx::bench::BigMeetingFolder {
    double fileBytes = 0;  // the five files

    explicit Fixture(int items) : BigMeetingFolder(items) {
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            fileBytes += static_cast<double>(entry.file_size());
        std::filesystem::create_directory(dir + "/out");
    }
};

Fixture& Shared(std::int64_t items) { return krx::bench::SharedFolder<Fixture>(items); }

// What `kestrix-tool export` does once it has found the meeting: build the
// export (for the iCalendar file only its details: the lists are read from
// the files as the file is written) and write the file in place of any old one.
bool ExportLikeTheTool(const krx::MeetingStore& store, const krx::MeetingRecord& record, krx::ExportFormat format,
                       const QString& target) {
    const bool fromFiles = format == krx::ExportFormat::ICalendar;
    const krx::ReportItems items = fromFiles ? krx::ReportItems{}
                                             : krx::ReportItems{store.ReadAttendees(record.id), store.ReadAgenda(record.id),
                                                                store.ReadMinutes(record.id), store.ReadTodos(record.id)};
    const krx::MeetingExport meeting =
        krx::BuildMeetingExport(record, items, krx::ReportFormatters{krx::ShortDateUtf8, krx::ShortTimeUtf8});
    if (!krx::ExportRefusal(meeting, format).isEmpty()) return false;
    const krx::MeetingFiles files = fromFiles ? store.SnapshotMeeting(record.id) : krx::MeetingFiles{};
    QString error;
    return krx::WriteExportFile(target, krx::MeetingExportProducer(meeting, format, std::time(nullptr), &files),
                                &error);
}

void BM_ExportFromFiles(benchmark::State& state, krx::ExportFormat format) {
    const Fixture& f = Shared(state.range(0));
    krx::MeetingStore store([&] { return f.dir; });
    store.LoadAll();
    const krx::MeetingRecord record = store.Lookup(kId);
    const QString target = QString::fromStdString(f.dir + "/out/export." + krx::ExportFormatWord(format).toStdString());
    double peak = 0, residentPeak = 0;
    for (auto _ : state) {
        ResetResidentPeak();
        const double resident = StatusBytes("VmRSS:");
        const long long before = gLive.load();
        gPeak.store(before);
        if (!ExportLikeTheTool(store, record, format, target)) state.SkipWithError("the export failed");
        peak = std::max(peak, static_cast<double>(gPeak.load() - before));
        residentPeak = std::max(residentPeak, StatusBytes("VmHWM:") - resident);
    }
    state.counters["peak_over_files"] = peak / f.fileBytes;
    // The same from the kernel's side: what the process's resident memory
    // grew by at most (pages reserved but never written do not count here).
    state.counters["rss_peak_over_files"] = residentPeak / f.fileBytes;
    state.counters["files_MB"] = f.fileBytes / 1e6;
    state.counters["output_over_files"] =
        static_cast<double>(std::filesystem::file_size(target.toStdString())) / f.fileBytes;
}

// The HTML page is the baseline the iCalendar file is held against.
BENCHMARK_CAPTURE(BM_ExportFromFiles, html, krx::ExportFormat::Html)
    ->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ExportFromFiles, ics, krx::ExportFormat::ICalendar)
    ->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return krx::bench::RunBenchmarks<QGuiApplication>(argc, argv); }
