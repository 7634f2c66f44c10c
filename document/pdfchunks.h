#pragma once
// The one-meeting PDF's page laid out a stretch at a time. Qt's rich-text
// layout of one document grows faster than its rows and holds every line of
// it at once; the page is instead cut between table rows into stretches of
// a few hundred rows, each its own small document, laid out, drawn and
// freed in turn.
//
// A stretch that goes on with a table of the stretch before repeats that
// table's last row at its head (the anchor): where the anchor lies in both
// stretches places the new one in the column exactly, whatever the table's
// padding and borders. The anchor itself is drawn by the stretch before only.
//
// Qt sizes a table's columns from all of its rows; so that every stretch of
// a table has the columns the whole table would have, they are measured
// once on a small sample of the table's rows (a row of each shape of its
// no-wrap columns, and the one with the widest last cell) and then fixed in
// each stretch.
#include <QFont>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <string>
#include <vector>

#include "document/exporthtml.h"

class QTextDocument;
class QFontMetricsF;
class QPaintDevice;

namespace krx {

class PdfChunks {
public:
    // `rowsPerChunk`: how many table rows a stretch holds at least (it ends
    // only between two rows of one table, so it may hold more).
    PdfChunks(const MeetingExport& meeting, std::size_t rowsPerChunk);

    std::size_t count() const { return chunks_.size(); }
    // True when stretch `index` goes on with a table of the stretch before
    // and so begins with the anchor row.
    bool continues(std::size_t index) const;

    // The page's widest no-wrap columns, measured as laid out on `device` at
    // `width`: call once before laying out any stretch.
    void measureColumns(QPaintDevice* device, qreal width);

    // Stretch `index` as a document ready to be given its layout.
    void build(QTextDocument& document, std::size_t index) const;

    // The whole page as one document, columns as Qt sizes them.
    void buildWhole(QTextDocument& document) const;

    // The page's text font.
    static QFont PageFont();

private:
    struct Piece {
        HtmlPiece kind;
        std::size_t begin, end;  // in body_
        int table;               // the table it is in or after; -1 before the first
    };
    struct Chunk {
        std::size_t first, last;  // pieces [first, last)
    };

    std::string_view text(const Piece& piece) const { return std::string_view(body_).substr(piece.begin, piece.end - piece.begin); }
    std::string chunkHtml(std::size_t index) const;
    std::string probeHtml(const QFontMetricsF& metrics, qreal room) const;
    void prepare(QTextDocument& document, const QString& html, int firstTable) const;

    std::string head_, body_;
    std::vector<Piece> pieces_;
    std::vector<std::size_t> tableOpen_;  // the opening piece of each table
    std::vector<Chunk> chunks_;
    QImage icon_;
    // Per table, its columns' fixed lengths; empty until measured.
    std::vector<std::vector<qreal>> columns_;
};

}  // namespace krx
