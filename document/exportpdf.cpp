// The printable form of an exported meeting: the HTML page laid out by Qt's
// rich-text engine as one long column, cut into A4 pages between items (a
// list item, a table row or a paragraph is never split unless it is taller
// than a page), with the title at the head of every page after the first
// and "Page n of m" at the foot of each.
//
// The column is laid out a stretch of a few hundred rows at a time (see
// PdfChunks), twice: the first time only to find where the pages are cut,
// so that each page can say how many there are, the second to draw them.
// Keeping all of the first pass's layouts instead would hold the whole
// meeting's layout in memory, which is what laying out in stretches avoids;
// only the first few are kept.
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "document/exportfile.h"
#include "document/pagecuts.h"
#include "document/pdfchunks.h"

namespace krx {

namespace {
// Layout units: at 96 per inch the page's fonts and the icon's 32 x 45 come
// out at the sizes a screen shows them.
constexpr int kResolution = 96;
constexpr int kFooterHeight = 28;
constexpr int kHeaderHeight = 30;
}  // namespace

void BuildPdfDocument(QTextDocument& document, const MeetingExport& meeting) {
    PdfChunks(meeting, std::numeric_limits<std::size_t>::max()).buildWhole(document);
}

namespace {

// Where a stretch lies in the column: its document's y plus `offset`; it
// draws what lies from `start` down to the next stretch's start.
struct ChunkPlace {
    qreal offset = 0;
    qreal start = -std::numeric_limits<qreal>::infinity();
};

// Table rows per stretch: small enough that a stretch's layout stays cheap
// and small, large enough that the repeated anchor row and each stretch's
// set-up cost little.
constexpr std::size_t kRowsPerChunk = 256;
// The first pass keeps the layouts of this many stretches for the second,
// so that a meeting of ordinary size is laid out once.
constexpr std::size_t kKeptChunks = 8;

void LayOutChunk(QTextDocument& document, const PdfChunks& chunks, std::size_t index, QPaintDevice* device,
                 qreal width) {
    chunks.build(document, index);
    document.documentLayout()->setPaintDevice(device);
    document.setTextWidth(width);
}

// The first pass: each stretch laid out, placed after the one before and
// its rows handed to the page cutter.
// `goOn` is asked after each stretch; when it says no, nothing is cut.
std::vector<PageSlice> CutChunks(const PdfChunks& chunks, QPaintDevice* device, qreal width, qreal firstHeight,
                                 qreal nextHeight, std::vector<ChunkPlace>& places,
                                 std::vector<std::unique_ptr<QTextDocument>>& kept, const std::function<bool()>& goOn) {
    PageCutter cutter(firstHeight, nextHeight);
    qreal anchorTop = 0;  // where the last row of the stretch before lies in the column
    qreal columnHeight = 0;
    for (std::size_t index = 0; index < chunks.count(); ++index) {
        auto laid = std::make_unique<QTextDocument>();
        QTextDocument& document = *laid;
        LayOutChunk(document, chunks, index, device, width);
        std::vector<PageBand> bands = PageBandsOf(document);
        auto isRow = [](const PageBand& band) { return band.tableRow; };
        ChunkPlace place;
        auto from = bands.begin();
        if (chunks.continues(index)) {
            const auto anchor = std::find_if(bands.begin(), bands.end(), isRow);
            if (anchor == bands.end() || anchor + 1 == bands.end()) return {};  // not the stretch it was built as
            place.offset = anchorTop - anchor->top;
            place.start = place.offset + (anchor->bottom + (anchor + 1)->top) / 2;
            from = anchor + 1;
        }
        auto to = bands.end();
        if (index + 1 < chunks.count() && chunks.continues(index + 1)) {
            const auto last = std::find_if(bands.rbegin(), bands.rend(), isRow);
            if (last == bands.rend()) return {};
            anchorTop = last->top + place.offset;
            to = last.base();
        }
        for (auto band = from; band < to; ++band) {
            band->top += place.offset;
            band->bottom += place.offset;
            for (qreal& line : band->lineTops) line += place.offset;
            cutter.add(*band);
        }
        columnHeight = document.size().height() + place.offset;
        places.push_back(place);
        if (index < kKeptChunks) kept.push_back(std::move(laid));
        if (!goOn()) return {};
    }
    return cutter.finish(columnHeight);
}

class PagePainter {
public:
    PagePainter(QPdfWriter& writer, const QString& header, const QFont& font, int pageCount)
        : writer_(writer), body_(writer.pageLayout().paintRectPixels(kResolution)), header_(header), font_(font),
          pageCount_(pageCount), painter_(&writer) {}
    ~PagePainter() {
        if (page_ >= 0) footer();
    }

    // Makes `page` the one drawn on, finishing those before it.
    void turnTo(int page) {
        while (page_ < page) {
            if (page_ >= 0) {
                footer();
                writer_.newPage();
            }
            ++page_;
            if (page_ > 0) head();
        }
    }

    // The part of `document` (placed at `place`, ending at `end` in the
    // column) that falls on `slice`, the current page.
    void draw(QTextDocument& document, const PageSlice& slice, const ChunkPlace& place, qreal end) {
        const qreal top = page_ == 0 ? 0 : kHeaderHeight;
        painter_.save();
        const QRectF visible(0, slice.top, body_.width(), slice.bottom - slice.top);
        painter_.translate(0, top - slice.top);
        painter_.setClipRect(visible);
        painter_.translate(0, place.offset);
        QAbstractTextDocumentLayout::PaintContext context;
        // A line that starts exactly at the next page's top (or ends at
        // this one's) must not be drawn here too: clipped away it would
        // still be in the page's text, twice over for a reader. The same
        // holds for the anchor row, drawn by the stretch before.
        const qreal from = std::max(slice.top + 0.5, place.start), to = std::min(slice.bottom - 0.5, end);
        context.clip = QRectF(0, from - place.offset, body_.width(), to - from);
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter_, context);
        painter_.restore();
    }

private:
    void head() {
        QFont headerFont = font_;
        headerFont.setBold(true);
        painter_.setFont(headerFont);
        painter_.setPen(Qt::black);
        const QRectF line(0, 0, body_.width(), kHeaderHeight - 10);
        painter_.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                          painter_.fontMetrics().elidedText(header_, Qt::ElideRight, body_.width()));
        painter_.setPen(QPen(QColor(0x99, 0x99, 0x99), 1));
        painter_.drawLine(QPointF(0, kHeaderHeight - 6), QPointF(body_.width(), kHeaderHeight - 6));
    }
    void footer() {
        painter_.setFont(font_);
        painter_.setPen(Qt::black);
        painter_.drawText(QRectF(0, body_.height() - kFooterHeight, body_.width(), kFooterHeight),
                          Qt::AlignHCenter | Qt::AlignBottom,
                          QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(pageCount_));
    }

    QPdfWriter& writer_;
    QRect body_;
    QString header_;
    QFont font_;
    int pageCount_;
    int page_ = -1;
    QPainter painter_;
};

}  // namespace

QByteArray ExportPdfBytes(const MeetingExport& meeting) {
    QByteArray pdf;
    ExportPdf(meeting, pdf, {});
    return pdf;
}

bool ExportPdf(const MeetingExport& meeting, QByteArray& pdf, const ExportProgress& progress) {
    pdf.clear();
    // Each stretch is laid out twice (once to cut the pages, once to draw
    // them): the steps the progress counts.
    std::size_t done = 0, total = 0;
    bool stopped = false;
    auto goOn = [&] {
        if (progress && !stopped) stopped = !progress(++done, total);
        return !stopped;
    };
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 18, 18, 14), QPageLayout::Millimeter);
        writer.setTitle(QString::fromStdString(meeting.title));
        writer.setCreator(QStringLiteral("Kestrix 4.0 Beta"));

        const QRect body = writer.pageLayout().paintRectPixels(kResolution);
        const qreal columnWidth = body.width();
        const qreal firstHeight = body.height() - kFooterHeight;
        const qreal nextHeight = firstHeight - kHeaderHeight;

        PdfChunks chunks(meeting, kRowsPerChunk);
        total = 2 * chunks.count();
        if (progress && !progress(0, total)) return false;
        chunks.measureColumns(&writer, columnWidth);
        std::vector<ChunkPlace> places;
        std::vector<std::unique_ptr<QTextDocument>> kept;
        std::vector<PageSlice> pages =
            CutChunks(chunks, &writer, columnWidth, firstHeight, nextHeight, places, kept, goOn);
        if (stopped) return false;
        if (pages.empty()) {  // the stretches did not come out as built: lay the page out whole
            chunks = PdfChunks(meeting, std::numeric_limits<std::size_t>::max());
            places.clear();
            kept.clear();
            pages = CutChunks(chunks, &writer, columnWidth, firstHeight, nextHeight, places, kept,
                              [] { return true; });
            total = done + places.size();
        }
        const int pageCount = static_cast<int>(pages.size());
        PagePainter painter(writer, QString::fromStdString(OneLineTitle(meeting.title)), PdfChunks::PageFont(),
                            pageCount);
        std::size_t page = 0;
        for (std::size_t index = 0; index < places.size() && page < pages.size(); ++index) {
            std::unique_ptr<QTextDocument> laid =
                index < kept.size() ? std::move(kept[index]) : std::make_unique<QTextDocument>();
            QTextDocument& document = *laid;
            if (index >= kept.size()) LayOutChunk(document, chunks, index, &writer, columnWidth);
            const qreal end = index + 1 < places.size() ? places[index + 1].start : std::numeric_limits<qreal>::infinity();
            for (; page < pages.size() && pages[page].top < end; ++page) {
                painter.turnTo(static_cast<int>(page));
                painter.draw(document, pages[page], places[index], end);
                if (pages[page].bottom > end) break;  // the next stretch goes on on this page
            }
            if (!goOn()) break;
        }
    }
    if (stopped) pdf.clear();
    return !stopped;
}

}  // namespace krx
