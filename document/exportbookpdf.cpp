// The book as a printable A4 document: a title page, the contents with the
// page where each meeting starts, then each meeting from a new page with
// its title at the head of every page of it and "Page n of m" at the foot of
// all. Two passes: the first lays each meeting out only to count its pages
// (so that the contents can name them), the second lays it out again and
// draws it. Only one meeting's document exists at a time.
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <numeric>

#include "document/exportbook.h"
#include "document/pagecuts.h"

namespace krx {

namespace {

// Layout units: at 96 per inch the fonts come out at the sizes a screen shows them.
constexpr int kResolution = 96;
constexpr int kFooterHeight = 28;
constexpr int kHeaderHeight = 30;
constexpr qreal kContentsLine = 20;

QFont BookFont(int pointSize, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// One meeting laid out on `device` at `width`, with its page cuts.
struct MeetingLayout {
    std::unique_ptr<QTextDocument> document;
    std::vector<PageSlice> pages;
};

MeetingLayout LayOut(const MeetingExport& meeting, unsigned sections, QPaintDevice* device, qreal width,
                     qreal pageHeight) {
    MeetingLayout laid;
    laid.document = std::make_unique<QTextDocument>();
    QTextDocument& document = *laid.document;
    // Everything is set before the layout first runs, so that nothing is
    // laid out twice.
    document.setDefaultFont(BookFont(10));
    document.setDocumentMargin(0);
    document.setDefaultStyleSheet(QString::fromStdString(BookStyle()));
    document.setHtml(QString::fromStdString(BookMeetingHtml(meeting, sections, {})));
    // No ligatures where the script does not need shaping, so that text
    // copied out of the PDF reads "fl" and not one ligature character.
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setFontStyleStrategy(QFont::PreferNoShaping);
    all.mergeCharFormat(plain);
    document.documentLayout()->setPaintDevice(device);
    document.setTextWidth(width);
    laid.pages = CutPages(PageBandsOf(document), document.size().height(), pageHeight, pageHeight);
    return laid;
}

class BookPainter {
public:
    BookPainter(QPdfWriter& writer, int pageCount)
        : writer_(writer), body_(writer.pageLayout().paintRectPixels(kResolution)), pageCount_(pageCount) {}

    qreal width() const { return body_.width(); }
    qreal columnHeight() const { return body_.height() - kFooterHeight - kHeaderHeight; }

    bool begin() { return painter_.begin(&writer_); }
    // Starts the next page (the first is there already) with `header` at
    // its head, when not empty, and its number at its foot.
    void startPage(const QString& header) {
        if (page_ > 0) writer_.newPage();
        ++page_;
        painter_.setPen(Qt::black);
        if (!header.isEmpty()) {
            painter_.setFont(BookFont(10, true));
            painter_.drawText(QRectF(0, 0, width(), kHeaderHeight - 10), Qt::AlignLeft | Qt::AlignVCenter,
                              painter_.fontMetrics().elidedText(header, Qt::ElideRight, body_.width()));
            painter_.setPen(QPen(QColor(0x99, 0x99, 0x99), 1));
            painter_.drawLine(QPointF(0, kHeaderHeight - 6), QPointF(width(), kHeaderHeight - 6));
            painter_.setPen(Qt::black);
        }
        painter_.setFont(BookFont(10));
        painter_.drawText(QRectF(0, body_.height() - kFooterHeight, width(), kFooterHeight),
                          Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Page %1 of %2").arg(page_).arg(pageCount_));
    }

    void titlePage(const MinutesBook& book) {
        startPage({});
        const qreal top = body_.height() / 3;
        painter_.setFont(BookFont(22, true));
        painter_.drawText(QRectF(0, top, width(), 120), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
                          QString::fromStdString(BookTitleText(book)));
        painter_.setFont(BookFont(12));
        painter_.drawText(QRectF(0, top + 140, width(), 40), Qt::AlignHCenter | Qt::AlignTop,
                          QString::fromStdString(BookAboutText(book)));
    }

    // One contents page: a line per meeting, the page it starts on at the right.
    void contentsPage(const std::vector<std::string>& lines, const std::vector<int>& firstPages, std::size_t from,
                      std::size_t count) {
        startPage(QStringLiteral("Contents"));
        painter_.setFont(BookFont(10));
        const QFontMetricsF metrics(painter_.font(), &writer_);
        constexpr qreal kNumberWidth = 60;
        for (std::size_t i = from; i < from + count; ++i) {
            const qreal y = kHeaderHeight + kContentsLine * static_cast<qreal>(i - from);
            const QString text = metrics.elidedText(QString::fromStdString(lines[i]), Qt::ElideRight,
                                                    width() - kNumberWidth - 10);
            painter_.drawText(QRectF(0, y, width() - kNumberWidth, kContentsLine), Qt::AlignLeft | Qt::AlignVCenter, text);
            painter_.drawText(QRectF(width() - kNumberWidth, y, kNumberWidth, kContentsLine),
                              Qt::AlignRight | Qt::AlignVCenter, QString::number(firstPages[i]));
        }
    }

    void meetingPages(const MeetingExport& meeting, const MeetingLayout& laid) {
        const QString header = QString::fromStdString(BookContentsLine(meeting));
        for (const PageSlice& slice : laid.pages) {
            startPage(header);
            painter_.save();
            const QRectF visible(0, slice.top, width(), slice.bottom - slice.top);
            painter_.translate(0, kHeaderHeight - slice.top);
            painter_.setClipRect(visible);
            QAbstractTextDocumentLayout::PaintContext context;
            // A line that starts exactly at the next page's top (or ends at
            // this one's) is drawn on one page only, or a reader would find
            // its text twice.
            context.clip = visible.adjusted(0, 0.5, 0, -0.5);
            context.palette.setColor(QPalette::Text, Qt::black);
            laid.document->documentLayout()->draw(&painter_, context);
            painter_.restore();
        }
    }

private:
    QPdfWriter& writer_;
    QRect body_;
    int pageCount_;
    int page_ = 0;
    QPainter painter_;
};

}  // namespace

BookOutput ExportBookPdf(const MinutesBook& book, const BookProgress& progress) {
    BookOutput result;
    QBuffer buffer(&result.bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 18, 18, 14), QPageLayout::Millimeter);
    writer.setTitle(QString::fromStdString(BookTitleText(book)));
    writer.setCreator(QStringLiteral("Kestrix 4.0 Beta"));
    if (book.pdfA) writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);

    const std::size_t n = book.records.size();
    auto tell = [&](std::size_t done) {
        if (progress && !progress(done, 2 * n)) result.cancelled = true;
        return !result.cancelled;
    };
    BookPainter pages(writer, 0);
    std::vector<int> pageCounts(n);
    std::vector<std::string> lines(n);
    for (std::size_t i = 0; i < n; ++i) {
        const MeetingExport meeting = book.load(book.records[i]);
        result.damaged = result.damaged || WithSections(meeting, book.sections).damaged();
        lines[i] = BookContentsLine(meeting);
        pageCounts[i] = static_cast<int>(
            LayOut(meeting, book.sections, &writer, pages.width(), pages.columnHeight()).pages.size());
        if (!tell(i + 1)) return result;
    }
    const std::size_t perPage = std::max<std::size_t>(1, static_cast<std::size_t>(pages.columnHeight() / kContentsLine));
    const int contentsPages = static_cast<int>(std::max<std::size_t>(1, (n + perPage - 1) / perPage));
    std::vector<int> firstPages(n);
    int next = 1 + contentsPages + 1;
    for (std::size_t i = 0; i < n; ++i) {
        firstPages[i] = next;
        next += pageCounts[i];
    }

    BookPainter painter(writer, next - 1);
    if (!painter.begin()) return result;
    painter.titlePage(book);
    for (std::size_t from = 0; from < n || from == 0; from += perPage)
        painter.contentsPage(lines, firstPages, from, std::min(perPage, n - from));
    for (std::size_t i = 0; i < n; ++i) {
        const MeetingExport meeting = book.load(book.records[i]);
        painter.meetingPages(meeting, LayOut(meeting, book.sections, &writer, painter.width(), painter.columnHeight()));
        if (!tell(n + i + 1)) return result;
    }
    return result;
}

}  // namespace krx
