// Speed of the meeting report: a meeting with 500 items of each kind, and
// the big meeting with 65,536 of each (about 44 MB of item files), read and
// turned into rows (with the program's own locale date and time texts), and
// the big one shown by the report control with its first paint, each beside
// merely reading the same four files.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "bench/benchmain.h"
#include "bench/benchhost.h"
#include "bench/bigmeeting.h"
#include "calendar/report/meetingreportctrl.h"
#include "editor/meetingsheet.h"
#include "document/reportrows.h"
#include "document/datetext.h"
#include "storage/archive.h"
#include "storage/meetingstore.h"

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

using Fixture = krx::bench::BigMeetingFolder;
const std::string& kId = krx::bench::kBigMeetingId;

Fixture& Shared(std::int64_t items) { return krx::bench::SharedFolder(items); }

// Bytes the allocator has handed out and not had back.
double HeapBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

double FileBytes(const Fixture& f) {
    double bytes = 0;
    for (krx::ItemKind kind : {krx::ItemKind::Attendees, krx::ItemKind::Agenda, krx::ItemKind::Minutes,
                               krx::ItemKind::Todos})
        bytes += static_cast<double>(std::filesystem::file_size(krx::ItemFileName(f.dir, kind, kId)));
    return bytes;
}

// Baseline: open, read and close the four files, nothing else.
void BM_ReadFourItemFiles(benchmark::State& state) {
    const Fixture& f = Shared(state.range(0));
    std::string bytes;
    for (auto _ : state) {
        for (krx::ItemKind kind : {krx::ItemKind::Attendees, krx::ItemKind::Agenda, krx::ItemKind::Minutes,
                                   krx::ItemKind::Todos}) {
            if (!krx::ReadWholeFile(krx::ItemFileName(f.dir, kind, kId), bytes)) std::abort();
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(BM_ReadFourItemFiles)->Arg(500)->Arg(65536)->Unit(benchmark::kMillisecond);

// Reading and decoding the four lists, without building rows.
void BM_ReadFourItemLists(benchmark::State& state) {
    const Fixture& f = Shared(state.range(0));
    for (auto _ : state) {
        const krx::ReportItems items{krx::ReadAttendees(f.dir, kId), krx::ReadAgenda(f.dir, kId),
                                     krx::ReadMinutes(f.dir, kId), krx::ReadTodos(f.dir, kId)};
        benchmark::DoNotOptimize(items.todos.items.data());
    }
}
BENCHMARK(BM_ReadFourItemLists)->Arg(500)->Arg(65536)->Unit(benchmark::kMillisecond);

// What the report does on every refresh: read and decode the four lists and
// build the rows. Goal: under 5 ms.
void BM_BuildMeetingReport(benchmark::State& state) {
    const Fixture& f = Shared(state.range(0));
    const krx::ReportFormatters format{[](const krx::OleDateTime& d) { return Utf8(krx::ShortDateText(d)); },
                                       [](const krx::OleDateTime& d) { return Utf8(krx::ShortTimeText(d)); }};
    std::size_t rows = 0;
    for (auto _ : state) {
        const krx::ReportItems items{krx::ReadAttendees(f.dir, kId), krx::ReadAgenda(f.dir, kId),
                                     krx::ReadMinutes(f.dir, kId), krx::ReadTodos(f.dir, kId)};
        const std::vector<krx::ReportRow> built = krx::BuildReportRows(f.record, items, format);
        rows = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BuildMeetingReport)->Arg(500)->Arg(65536)->Unit(benchmark::kMillisecond);

// Beside the control's memory: the same rows held as one string object each,
// after the lists they came from are gone (how the control held them before).
void BM_RowsAsStrings(benchmark::State& state) {
    const Fixture& f = Shared(state.range(0));
    const krx::ReportFormatters format{[](const krx::OleDateTime& d) { return Utf8(krx::ShortDateText(d)); },
                                       [](const krx::OleDateTime& d) { return Utf8(krx::ShortTimeText(d)); }};
    double held = 0;
    for (auto _ : state) {
        const double before = HeapBytes();
        std::vector<krx::ReportRow> rows;
        {
            const krx::ReportItems items{krx::ReadAttendees(f.dir, kId), krx::ReadAgenda(f.dir, kId),
                                         krx::ReadMinutes(f.dir, kId), krx::ReadTodos(f.dir, kId)};
            rows = krx::BuildReportRows(f.record, items, format);
        }
        rows.shrink_to_fit();
        held = HeapBytes() - before;
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["heap_over_files"] = held / FileBytes(f);
}
BENCHMARK(BM_RowsAsStrings)->Arg(500)->Arg(65536)->Unit(benchmark::kMillisecond);

// The report control showing the meeting, from its store, up to its first
// paint: what choosing the meeting costs the user (a big meeting's later rows
// are built afterwards, between events). Goal for the big meeting: within 5x
// of reading its files. `heap_over_files`: the memory the control holds once
// every row is built, against the files' size (goal: at most 2x);
// `peak_over_files` the most it held while building them.
void BM_ShowMeetingReport(benchmark::State& state) {
    const Fixture& f = Shared(state.range(0));
    krx::MeetingStore store([&] { return f.dir; });
    store.LoadAll();
    krx::bench::BenchHost host(store);
    QImage image(710, 650, QImage::Format_ARGB32_Premultiplied);
    double held = 0, peak = 0;
    for (auto _ : state) {
        const double before = HeapBytes();
        auto control = std::make_unique<krx::CMeetingReportCtrl>(&host);
        control->resize(image.size());
        control->SetUp();
        control->ShowMeeting(kId);
        control->render(&image);
        state.PauseTiming();
        // The rest of the rows, built between events as on screen.
        double most = HeapBytes() - before;
        while (control->building()) {
            QApplication::processEvents();
            most = std::max(most, HeapBytes() - before);
        }
        peak = std::max(peak, most);
        if (control->rowCount() < 20) state.SkipWithError("the report lacks rows");
        if (control->rows().size() < static_cast<std::size_t>(4 * state.range(0)))
            state.SkipWithError("the report lacks rows");
        held = HeapBytes() - before;
        control.reset();
        state.ResumeTiming();
    }
    state.counters["heap_over_files"] = held / FileBytes(f);
    state.counters["peak_over_files"] = peak / FileBytes(f);
}
BENCHMARK(BM_ShowMeetingReport)->Arg(500)->Arg(65536)->Unit(benchmark::kMillisecond);

// The Modify sheet's first visit of each item tab (agenda, todos, attendees,
// minutes) of the meeting: the page reads its file and fills its list. The
// time is the slowest tab's (goal: within 200 ms for the big meeting);
// `all_tabs_ms` the four together.
void BM_ModifySheetFirstTabVisit(benchmark::State& state) {
    const Fixture& f = Shared(state.range(0));
    krx::MeetingStore store([&] { return f.dir; });
    store.LoadAll();
    double slowest = 0, all = 0;
    double each[krx::CMeetingSheet::kPageCount] = {};
    for (auto _ : state) {
        krx::CMeetingSheet sheet(store, [](const krx::StoreStatus&) {}, {kId, false, QStringLiteral("Modify")});
        sheet.resize(640, 480);
        sheet.show();
        double worst = 0, sum = 0;
        for (int tab = 1; tab < krx::CMeetingSheet::kPageCount; ++tab) {
            const auto start = std::chrono::steady_clock::now();
            sheet.setCurrentIndex(tab);
            QApplication::processEvents();
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, t);
            sum += t;
            each[tab] = t;
        }
        state.SetIterationTime(worst);
        slowest = worst;
        all = sum;
    }
    state.counters["slowest_tab_ms"] = slowest * 1e3;
    state.counters["all_tabs_ms"] = all * 1e3;
    const char* names[] = {"", "agenda_ms", "todos_ms", "attendees_ms", "minutes_ms"};
    for (int tab = 1; tab < krx::CMeetingSheet::kPageCount; ++tab) state.counters[names[tab]] = each[tab] * 1e3;
}
BENCHMARK(BM_ModifySheetFirstTabVisit)->Arg(500)->Arg(65536)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return krx::bench::RunBenchmarks<QApplication>(argc, argv); }
