// Speed of building the meeting report: a meeting with 500 items of each
// kind, read and turned into rows (with the program's own locale date and
// time texts), beside merely reading the same four files.
#include <benchmark/benchmark.h>

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "document/reportrows.h"
#include "document/datetext.h"
#include "storage/archive.h"
#include "storage/meetingstore.h"

namespace {

constexpr int kItems = 500;
const std::string kId = "2004030509000910";

std::string Utf8(const QString& text) { return text.toStdString(); }

struct Fixture {
    std::string dir;
    krx::MeetingRecord record;

    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "krx-bench-report-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        std::vector<std::string> attendees, minutes;
        std::vector<krx::AgendaItem> agenda;
        std::vector<krx::TodoItem> todos;
        for (int i = 0; i < kItems; ++i) {
            const std::string n = std::to_string(i);
            attendees.push_back("Attendee number " + n);
            agenda.push_back({krx::OleDateTime::FromParts(2004, 3, 9, 8 + i % 10, i % 60, 0),
                              "Review of the spending of department " + n +
                                  " against the plan for the year, with the reasons"});
            minutes.push_back("Minute " + n + ": the board agreed to the plan as it stands and asks for a "
                              "short report next month.\r\nVote: 5 to 2, two members were away.");
            todos.push_back({"Send the figures of item " + n + " to everyone who was at the meeting today",
                             i % 3, i % 2});
        }
        record.id = kId;
        record.title = "Quarterly budget review";
        record.reference = "FIN-7";
        record.date = krx::OleDateTime::FromParts(2004, 3, 9, 14, 30, 0);
        record.notes = "Bring the figures for the first quarter.\r\nCoffee at three.";
        if (!krx::WriteAttendees(dir, kId, attendees) || !krx::WriteAgenda(dir, kId, agenda) ||
            !krx::WriteMinutes(dir, kId, minutes) || !krx::WriteTodos(dir, kId, todos))
            std::abort();
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Baseline: open, read and close the four files, nothing else.
void BM_ReadFourItemFiles(benchmark::State& state) {
    const Fixture& f = Shared();
    std::string bytes;
    for (auto _ : state) {
        for (krx::ItemKind kind : {krx::ItemKind::Attendees, krx::ItemKind::Agenda, krx::ItemKind::Minutes,
                                   krx::ItemKind::Todos}) {
            if (!krx::ReadWholeFile(krx::ItemFileName(f.dir, kind, kId), bytes)) std::abort();
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(BM_ReadFourItemFiles)->Unit(benchmark::kMillisecond);

// What the report does on every refresh: read and decode the four lists and
// build the rows. Goal: under 5 ms.
void BM_BuildMeetingReport(benchmark::State& state) {
    const Fixture& f = Shared();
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
BENCHMARK(BM_BuildMeetingReport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
