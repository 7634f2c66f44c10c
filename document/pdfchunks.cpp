#include "document/pdfchunks.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <map>
#include <utility>

#include "document/exportfile.h"

namespace krx {

namespace {

const char kIconName[] = "kestrix-meeting-icon";
// The width given to the first column of the probe's last table, to learn
// how the layout scales a fixed length onto the paint device.
constexpr qreal kCalibrationWidth = 500;
// Every table cell's padding: the rich-text reader takes none from the
// page's styles.
constexpr qreal kCellTopBottomPadding = 1;
constexpr qreal kCellRightPadding = 12;

std::vector<QTextTable*> TablesOf(QTextDocument& document) {
    std::vector<QTextTable*> tables;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) tables.push_back(table);
    return tables;
}

// Where the text of a row's last cell lies in the row, from..to; from > to
// when the row has no such cell. The rows are this program's own HTML: the
// text of a cell holds no "<" but in its "<br />".
std::pair<std::size_t, std::size_t> LastCellText(std::string_view row) {
    const std::size_t cell = row.rfind("<td");
    const std::size_t open = cell == std::string_view::npos ? cell : row.find('>', cell);
    const std::size_t close = row.rfind("</td>");
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return {1, 0};
    return {open + 1, close};
}

std::string WithoutLastCell(std::string_view row) {
    const auto [from, to] = LastCellText(row);
    if (from > to) return std::string(row);
    return std::string(row.substr(0, from)) + std::string(row.substr(to));
}

// The last cell's text as it reads, one string a line.
QStringList LastCellLines(std::string_view row) {
    const auto [from, to] = LastCellText(row);
    if (from > to) return {};
    QString text = QString::fromUtf8(row.data() + from, static_cast<qsizetype>(to - from));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.split(QLatin1String("<br />"));
}

// Rows whose no-wrap cells differ only in their digits are as wide as each
// other: the page's fonts have digits of one width.
std::string ShapeKey(std::string row) {
    for (char& c : row)
        if (c >= '0' && c <= '9') c = '0';
    return row;
}

}  // namespace

PdfChunks::PdfChunks(const MeetingExport& meeting, std::size_t rowsPerChunk) : head_(ExportHtmlHead(meeting)) {
    const QByteArray iconPng = MeetingIconPng(meeting.iconIndex);
    if (!iconPng.isEmpty()) {
        icon_ = QImage::fromData(iconPng, "PNG");
        icon_.setDevicePixelRatio(2);
    }
    int table = -1;
    std::size_t rows = 0;
    chunks_.push_back({0, 0});
    ExportHtmlPieces(meeting, icon_.isNull() ? "" : kIconName, ListForm::Rows, body_,
                     [&](HtmlPiece kind, std::size_t begin, std::size_t end) {
                         if (kind == HtmlPiece::TableOpen) {
                             ++table;
                             tableOpen_.push_back(pieces_.size());
                         }
                         const bool afterRow = !pieces_.empty() && pieces_.back().kind == HtmlPiece::Row;
                         if (kind == HtmlPiece::Row && afterRow && rows >= rowsPerChunk) {
                             chunks_.back().last = pieces_.size();
                             chunks_.push_back({pieces_.size(), 0});
                             rows = 0;
                         }
                         if (kind == HtmlPiece::Row) ++rows;
                         pieces_.push_back({kind, begin, end, table});
                     });
    chunks_.back().last = pieces_.size();
}

bool PdfChunks::continues(std::size_t index) const {
    const std::size_t first = chunks_[index].first;
    return first > 0 && pieces_[first].kind == HtmlPiece::Row;
}

std::string PdfChunks::chunkHtml(std::size_t index) const {
    const Chunk& chunk = chunks_[index];
    std::string html = head_;
    if (continues(index)) {
        html += text(pieces_[tableOpen_[static_cast<std::size_t>(pieces_[chunk.first].table)]]);
        html += text(pieces_[chunk.first - 1]);  // the anchor row
    }
    for (std::size_t i = chunk.first; i < chunk.last; ++i) html += text(pieces_[i]);
    if (chunk.last < pieces_.size() && pieces_[chunk.last].kind == HtmlPiece::Row) html += "</table>\n";
    html += kExportHtmlTail;
    return html;
}

// Each table with its head row, a row of each shape of its no-wrap columns
// (the widths of the columns before the last come from these) and the row
// whose last cell is the widest written out in one line (the last column's
// width; one wider than `room` lines up with any other as wide).
std::string PdfChunks::probeHtml(const QFontMetricsF& metrics, qreal room) const {
    std::string html = head_;
    std::map<std::string, std::size_t> seen;  // per table: a row of each shape
    std::size_t widest = pieces_.size();
    qreal widestWidth = -1;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& piece = pieces_[i];
        switch (piece.kind) {
        case HtmlPiece::Text: break;
        case HtmlPiece::TableOpen:
            seen.clear();
            widest = pieces_.size();
            widestWidth = -1;
            html += text(piece);
            break;
        case HtmlPiece::TableHead: html += text(piece); break;
        case HtmlPiece::Row:
            if (seen.emplace(ShapeKey(WithoutLastCell(text(piece))), i).second) html += text(piece);
            if (widestWidth < room) {
                for (const QString& line : LastCellLines(text(piece))) {
                    const qreal width = metrics.horizontalAdvance(line);
                    if (width > widestWidth) {
                        widestWidth = width;
                        widest = i;
                    }
                }
            }
            break;
        case HtmlPiece::TableClose:
            if (widest < pieces_.size()) html += text(pieces_[widest]);
            html += "</table>\n";
            break;
        }
    }
    html += "<table><tr><td>x</td><td>x</td></tr></table>\n";
    html += kExportHtmlTail;
    return html;
}

void PdfChunks::measureColumns(QPaintDevice* device, qreal width) {
    QTextDocument probe;
    const QFontMetricsF metrics(PageFont(), device);
    prepare(probe, QString::fromStdString(probeHtml(metrics, width)), 0);
    std::vector<QTextTable*> tables = TablesOf(probe);
    if (tables.size() != tableOpen_.size() + 1) return;  // not the page's tables: leave Qt's own sizes
    QTextTableFormat calibration = tables.back()->format();
    calibration.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, kCalibrationWidth), QTextLength(QTextLength::VariableLength, 0)});
    tables.back()->setFormat(calibration);
    probe.documentLayout()->setPaintDevice(device);
    probe.setTextWidth(width);

    QAbstractTextDocumentLayout* layout = probe.documentLayout();
    auto columnLefts = [&](QTextTable* table) {
        std::vector<qreal> lefts;
        for (int column = 0; column < table->columns(); ++column)
            lefts.push_back(layout->blockBoundingRect(table->cellAt(0, column).firstCursorPosition().block()).left());
        return lefts;
    };
    const std::vector<qreal> scale = columnLefts(tables.back());
    if (scale.size() != 2 || scale[1] <= scale[0]) return;
    const qreal lengthPerUnit = kCalibrationWidth / (scale[1] - scale[0]);
    std::vector<std::vector<qreal>> columns;
    for (std::size_t t = 0; t + 1 < tables.size(); ++t) {
        std::vector<qreal> lefts = columnLefts(tables[t]);
        // A cell's text is as wide as its column less its padding, wrapped or not.
        const QTextBlock last = tables[t]->cellAt(0, tables[t]->columns() - 1).firstCursorPosition().block();
        lefts.push_back(layout->blockBoundingRect(last).right() + kCellRightPadding);
        std::vector<qreal> widths;
        for (std::size_t c = 0; c + 1 < lefts.size(); ++c) widths.push_back((lefts[c + 1] - lefts[c]) * lengthPerUnit);
        columns.push_back(std::move(widths));
    }
    columns_ = std::move(columns);
}

void PdfChunks::build(QTextDocument& document, std::size_t index) const {
    const std::size_t first = chunks_[index].first;
    int table = first < pieces_.size() ? pieces_[first].table : -1;
    if (first < pieces_.size() && pieces_[first].kind != HtmlPiece::TableOpen && !continues(index)) ++table;
    prepare(document, QString::fromStdString(chunkHtml(index)), std::max(table, 0));
}

void PdfChunks::buildWhole(QTextDocument& document) const {
    prepare(document, QString::fromStdString(head_ + body_ + std::string(kExportHtmlTail)), -1);
}

QFont PdfChunks::PageFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// `firstTable`: which of the page's tables is the document's first, to give
// each its measured columns; -1 for none.
void PdfChunks::prepare(QTextDocument& document, const QString& html, int firstTable) const {
    document.setDefaultFont(PageFont());
    // No layout until the caller gives the paint device and the width: a
    // document's first layout otherwise comes at once, unwrapped and for
    // the screen, only to be thrown away.
    document.setPageSize(QSizeF(0, 0));
    if (!icon_.isNull()) document.addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(kIconName)), icon_);
    document.setHtml(html);
    document.setDocumentMargin(0);
    // All of the tables' formats are set before the document first gets its
    // layout: asking for the layout first would lay the whole table out
    // again after every cell's change, which grows with the square of the rows.
    std::size_t t = firstTable < 0 ? 0 : static_cast<std::size_t>(firstTable);
    for (QTextTable* table : TablesOf(document)) {
        QTextTableFormat format = table->format();
        format.setCellSpacing(0);
        if (firstTable >= 0 && t < columns_.size() && columns_[t].size() == static_cast<std::size_t>(table->columns())) {
            QList<QTextLength> lengths;
            for (qreal w : columns_[t]) lengths.append(QTextLength(QTextLength::FixedLength, w));
            format.setColumnWidthConstraints(lengths);
        }
        ++t;
        table->setFormat(format);
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                cellFormat.setTopPadding(kCellTopBottomPadding);
                cellFormat.setBottomPadding(kCellTopBottomPadding);
                cellFormat.setLeftPadding(0);
                cellFormat.setRightPadding(kCellRightPadding);
                cell.setFormat(cellFormat);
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

}  // namespace krx
