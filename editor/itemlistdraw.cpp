/*
 * Holds the geometry, colours and painting of item rows. The small functions compute rectangles
 * and row numbers from their arguments alone, and PaintItemRow() puts them together: fill, text,
 * separator, picture. ItemRowAt() and ItemRowRect() are each other's inverse and must change
 * together, or clicks land on other rows than those painted.
 */
#include "editor/itemlistdraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "controls/imagelist.h"

namespace krx {

RowColours ItemRowColours(int row, bool current) {
    if (current) return {QColor(255, 255, 255), QColor(0, 0, 0)};
    return {QColor(0, 0, 0), row % 2 == 1 ? kItemRowTint : QColor(255, 255, 255)};
}

QRect ItemRowFill(const QRect& row) { return QRect(row.left(), row.top(), row.width() + 20, row.height() - 1); }

QLine ItemRowSeparator(const QRect& row) {
    return QLine(row.left(), row.bottom(), row.right() + 50, row.bottom());
}

QRect ItemTextRect(const QRect& row, int indent) { return row.adjusted(indent, 0, 0, 0); }

QRect AgendaTimeRect(const QRect& row) {
    return QRect(QPoint(row.left() + kAgendaIndent, row.top()),
                 QPoint(row.right(), row.top() + row.height() - row.height() / 2 - 1));
}

QRect AgendaTextRect(const QRect& row) {
    return QRect(QPoint(row.left() + kAgendaIndent, row.top() + row.height() / 2), row.bottomRight());
}

QString OneLine(const QString& text) {
    QString line = text;
    // The pair goes first, otherwise CR LF would end up as two blanks.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

int ItemRowAt(int y, int rowHeight, int scroll, int rowCount) {
    // Division rounds toward zero, so without this check a point just above the list would count
    // as row 0. With rows of 16 and a scroll of 40, y = 10 gives 50 / 16 = row 3.
    if (rowHeight <= 0 || y < 0) return -1;
    const int row = (y + scroll) / rowHeight;
    return row < rowCount ? row : -1;
}

QRect ItemRowRect(int row, int rowHeight, int scroll, int width) {
    return QRect(0, row * rowHeight - scroll, width, rowHeight);
}

int ItemRowHeight(int imageHeight, const QFont& font) {
    return std::max(imageHeight, QFontMetrics(font).height());
}

QFont ItemListFont(const QFont& base, int weight) {
    QFont font = base;
    font.setWeight(static_cast<QFont::Weight>(weight));
    // Tries 13 pixels first and shrinks until the line height fits; if no size does, the font is
    // left at 2 pixels.
    for (int px = 13; px > 1; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).height() <= 13) return font;
    }
    return font;
}

void PaintItemRow(QPainter& p, const QRect& row, int index, bool current, const ImageList& images,
                  const QString& upper, const QString& text, int indent) {
    const RowColours colours = ItemRowColours(index, current);
    p.fillRect(ItemRowFill(row), colours.background);
    const QFont saved = p.font();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.setPen(colours.text);
    // A null string, not merely an empty one, selects the one-line layout; `indent` counts only
    // there.
    if (!upper.isNull()) {
        p.setFont(ItemListFont(saved, 700));
        p.drawText(AgendaTimeRect(row), flags, upper);
        p.setFont(ItemListFont(saved, 400));
        p.drawText(AgendaTextRect(row), flags, OneLine(text));
    } else {
        p.setFont(ItemListFont(saved, 400));
        p.drawText(ItemTextRect(row, indent), flags, OneLine(text));
    }
    p.setFont(saved);
    p.setPen(QPen(kItemSeparator, 1));
    p.drawLine(ItemRowSeparator(row));
    images.draw(p, 0, row.topLeft());
}

}  // namespace krx
