// The printable form of an exported meeting: the HTML page laid out by Qt's
// rich-text engine as one long column, cut into A4 pages between items (a
// list item, a table row or a paragraph is never split unless it is taller
// than a page), with the title at the head of every page after the first
// and "Page n of m" at the foot of each.
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <vector>

#include "document/exportfile.h"
#include "document/exporthtml.h"
#include "document/pagecuts.h"

namespace krx {

namespace {
// Layout units: at 96 per inch the page's fonts and the icon's 32 x 45 come
// out at the sizes a screen shows them.
constexpr int kResolution = 96;
constexpr int kFooterHeight = 28;
constexpr int kHeaderHeight = 30;
const char kIconName[] = "kestrix-meeting-icon";

}  // namespace

// The document is built whole before it gets its layout: asking for the
// layout first would lay the whole table out again after every cell's
// change below, which grows with the square of the rows.
void BuildPdfDocument(QTextDocument& document, const MeetingExport& meeting) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    const QByteArray iconPng = MeetingIconPng(meeting.iconIndex);
    std::string iconSource;
    if (!iconPng.isEmpty()) {
        QImage icon = QImage::fromData(iconPng, "PNG");
        icon.setDevicePixelRatio(2);
        document.addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(kIconName)), icon);
        iconSource = kIconName;
    }
    document.setHtml(QString::fromStdString(ExportHtml(meeting, iconSource, ListForm::Rows)));
    document.setDocumentMargin(0);
    // The rich-text reader takes no padding from the page's styles.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            QTextTableFormat format = table->format();
            format.setCellSpacing(0);
            table->setFormat(format);
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    QTextTableCell cell = table->cellAt(row, column);
                    QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                    cellFormat.setTopPadding(1);
                    cellFormat.setBottomPadding(1);
                    cellFormat.setLeftPadding(0);
                    cellFormat.setRightPadding(12);
                    cell.setFormat(cellFormat);
                }
            }
        }
    }
    // No ligatures where the script does not need shaping, so that text
    // copied out of the PDF reads "fl" and not one ligature character.
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setFontStyleStrategy(QFont::PreferNoShaping);
    all.mergeCharFormat(plain);
}

QByteArray ExportPdfBytes(const MeetingExport& meeting) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 18, 18, 14), QPageLayout::Millimeter);
        writer.setTitle(QString::fromStdString(meeting.title));
        writer.setCreator(QStringLiteral("Kestrix 4.0 Beta"));

        QTextDocument document;
        BuildPdfDocument(document, meeting);
        document.documentLayout()->setPaintDevice(&writer);

        const QRect body = writer.pageLayout().paintRectPixels(kResolution);
        const qreal columnWidth = body.width();
        const qreal firstHeight = body.height() - kFooterHeight;
        const qreal nextHeight = firstHeight - kHeaderHeight;
        document.setTextWidth(columnWidth);  // one long column, cut into pages below
        const std::vector<PageSlice> pages =
            CutPages(PageBandsOf(document), document.size().height(), firstHeight, nextHeight);
        const int pageCount = static_cast<int>(pages.size());
        const QString header = QString::fromStdString(OneLineTitle(meeting.title));
        const QFont font = document.defaultFont();

        QPainter painter(&writer);
        for (int page = 0; page < pageCount; ++page) {
            const qreal top = page == 0 ? 0 : kHeaderHeight;
            if (page > 0) {
                writer.newPage();
                QFont headerFont = font;
                headerFont.setBold(true);
                painter.setFont(headerFont);
                painter.setPen(Qt::black);
                const QRectF line(0, 0, columnWidth, kHeaderHeight - 10);
                painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                                 painter.fontMetrics().elidedText(header, Qt::ElideRight, body.width()));
                painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 1));
                painter.drawLine(QPointF(0, kHeaderHeight - 6), QPointF(columnWidth, kHeaderHeight - 6));
            }
            const PageSlice& range = pages[static_cast<std::size_t>(page)];
            painter.save();
            const QRectF visible(0, range.top, columnWidth, range.bottom - range.top);
            painter.translate(0, top - range.top);
            painter.setClipRect(visible);
            QAbstractTextDocumentLayout::PaintContext context;
            // A line that starts exactly at the next page's top (or ends at
            // this one's) must not be drawn here too: clipped away it would
            // still be in the page's text, twice over for a reader.
            context.clip = visible.adjusted(0, 0.5, 0, -0.5);
            context.palette.setColor(QPalette::Text, Qt::black);
            document.documentLayout()->draw(&painter, context);
            painter.restore();

            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, body.height() - kFooterHeight, body.width(), kFooterHeight),
                             Qt::AlignHCenter | Qt::AlignBottom,
                             QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount));
        }
    }
    return pdf;
}

}  // namespace krx
