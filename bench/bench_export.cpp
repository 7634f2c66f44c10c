// Speed of Export Meeting: the PDF beside the HTML page of the same meeting,
// from a few hundred entries in each of its four lists up to the big meeting
// of 65,536 in each. The PDF's time should grow with the rows as the HTML's
// does, and stay within a small factor of it.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/benchmain.h"
#include "document/exportfile.h"

namespace {

krx::MeetingExport MakeMeeting(int entries) {
    krx::MeetingExport m;
    m.id = "2004030509000910";
    m.title = "Quarterly budget review";
    m.reference = "FIN-7";
    m.dateText = "09/03/2004 14:30";
    m.venue = "Board room";
    m.presidedBy = "The chair";
    m.notes = "Bring the figures for the first quarter.\nCoffee at three.";
    m.iconIndex = 3;
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        m.attendees.push_back("Attendee number " + n + " of the finance department");
        m.agenda.push_back({std::to_string(8 + i % 10) + ":" + std::to_string(10 + i % 50),
                            "Review of the spending of department " + n +
                                " against the plan for the year, with the reasons",
                            std::nullopt});
        m.minutes.push_back("Minute " + n + ": the board agreed to the plan as it stands and asks for a "
                            "short report next month.\nVote: 5 to 2, two members were away.");
        m.todos.push_back({i % 3, i % 2 != 0,
                           "Send the figures of item " + n + " to everyone who was at the meeting today"});
    }
    return m;
}

const krx::MeetingExport& Meeting(int entries) {
    static std::map<int, krx::MeetingExport> made;
    auto it = made.find(entries);
    if (it == made.end()) it = made.emplace(entries, MakeMeeting(entries)).first;
    return it->second;
}

// The HTML page: the baseline the PDF is held against.
void BM_ExportHtml(benchmark::State& state) {
    const krx::MeetingExport& m = Meeting(static_cast<int>(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray html = krx::ExportHtmlBytes(m);
        bytes = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["rows"] = static_cast<double>(4 * state.range(0));
}

void BM_ExportPdf(benchmark::State& state) {
    const krx::MeetingExport& m = Meeting(static_cast<int>(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = krx::ExportPdfBytes(m);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["rows"] = static_cast<double>(4 * state.range(0));
}

// The floor under any PDF made with Qt's PDF writer: every entry's text
// drawn straight onto A4 pages, one plain line after another in the PDF's
// font, with no document, layout or wrapping at all. What this costs beside
// the HTML page is the least a PDF export through the writer can cost.
void BM_PdfPlainLines(benchmark::State& state) {
    const krx::MeetingExport& m = Meeting(static_cast<int>(state.range(0)));
    std::vector<QString> lines;
    for (const std::string& a : m.attendees) lines.push_back(QString::fromStdString(a));
    for (const krx::ExportAgendaEntry& a : m.agenda) lines.push_back(QString::fromStdString(a.time + "  " + a.text));
    for (const std::string& text : m.minutes) lines.push_back(QString::fromStdString(text));
    for (const krx::ExportTodoEntry& t : m.todos) lines.push_back(QString::fromStdString(t.text));
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(96);
            writer.setPageSize(QPageSize(QPageSize::A4));
            QPainter painter(&writer);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSize(10);
            painter.setFont(font);
            const int height = writer.pageLayout().paintRectPixels(96).height();
            const int step = painter.fontMetrics().height();
            int y = 0;
            for (const QString& line : lines) {
                if (y + step > height) {
                    writer.newPage();
                    y = 0;
                }
                painter.drawText(QPointF(0, y + painter.fontMetrics().ascent()), line);
                y += step;
            }
        }
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Side by side per size; the big meeting last, once, as it takes seconds.
BENCHMARK(BM_ExportHtml)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdf)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPlainLines)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHtml)->Arg(65536)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdf)->Arg(65536)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPlainLines)->Arg(65536)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return krx::bench::RunBenchmarks<QGuiApplication>(argc, argv); }
