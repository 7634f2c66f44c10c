// Speed of the minutes book: 1,000 meetings as one PDF (both passes, drawn
// and written), beside the text layout alone of the same 1,000 meetings as
// one-meeting PDF documents lay them out (no drawing, no writing). The goal
// is the book within twice the layouts' time. Peak memory is reported as a
// counter; run one benchmark a process (--benchmark_filter) to read it for
// that one alone: the book holds one meeting's document at a time, so its
// peak grows with the PDF's bytes, not with the meetings' documents.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextDocument>

#include <sys/resource.h>

#include "bench/benchmain.h"
#include "document/exportbook.h"
#include "document/exportfile.h"

namespace {

krx::MeetingExport SampleMeeting(int i) {
    krx::MeetingExport m;
    m.id = std::to_string(2004010109000000LL + i);
    m.title = "Project board meeting number " + std::to_string(i);
    m.reference = "PB-" + std::to_string(i);
    m.dateText = "1/" + std::to_string(1 + i % 28) + "/2004 9:00 AM";
    m.start = krx::DateParts{2004, 1, 1 + i % 28, 9, 0, 0};
    m.venue = "Board room, second floor";
    m.presidedBy = "The chair";
    m.notes = "Notes on the meeting, over two lines\nwith the second line here.";
    for (int a = 0; a < 6; ++a) m.attendees.push_back("Attendee " + std::to_string(a) + " of the board");
    for (int a = 0; a < 8; ++a)
        m.agenda.push_back({std::to_string(9 + a / 2) + ":" + (a % 2 ? "30" : "00") + " AM",
                            "Agenda item " + std::to_string(a) + ": a subject that takes a few words", std::nullopt});
    for (int a = 0; a < 10; ++a)
        m.minutes.push_back("Minute " + std::to_string(a) +
                            ": what was said and agreed on this point, long enough to take two lines of the page "
                            "in the PDF at its usual width and font.");
    for (int a = 0; a < 6; ++a) m.todos.push_back({a % 3, a % 2 == 0, "Todo " + std::to_string(a) + " for someone"});
    return m;
}

krx::MinutesBook SampleBook(int count) {
    krx::MinutesBook book;
    book.rangeText = "1/1/2004 to 1/31/2004";
    book.madeText = "12/15/2026 10:00 AM";
    for (int i = 0; i < count; ++i) {
        krx::MeetingRecord r;
        r.id = std::to_string(i);
        book.records.push_back(r);
    }
    book.load = [](const krx::MeetingRecord& r) { return SampleMeeting(std::stoi(r.id)); };
    return book;
}

double PeakMiB() {
    struct rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_BookPdf(benchmark::State& state) {
    const krx::MinutesBook book = SampleBook(static_cast<int>(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        const krx::BookOutput out = krx::ExportBook(book, krx::BookFormat::Pdf);
        bytes = out.bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdf_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = PeakMiB();
}
BENCHMARK(BM_BookPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The one-meeting PDF's document, made as that export makes it, laid out
// for the PDF writer at the page's width.
void LayOutOneMeeting(const krx::MeetingExport& meeting, QPdfWriter& writer, qreal width) {
    QTextDocument document;
    krx::BuildPdfDocument(document, meeting);
    document.documentLayout()->setPaintDevice(&writer);
    document.setTextWidth(width);
    benchmark::DoNotOptimize(document.size());
}

void BM_OneMeetingLayouts(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<krx::MeetingExport> meetings;
    QByteArray sink;
    QBuffer buffer(&sink);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(96);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 18, 18, 14), QPageLayout::Millimeter);
    const qreal width = writer.pageLayout().paintRectPixels(96).width();
    for (auto _ : state)
        for (int i = 0; i < count; ++i) LayOutOneMeeting(SampleMeeting(i), writer, width);
    state.counters["peak_rss_MiB"] = PeakMiB();
}
BENCHMARK(BM_OneMeetingLayouts)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return krx::bench::RunBenchmarks<QGuiApplication>(argc, argv); }
