#pragma once
// How the four item lists of the meeting sheet (agenda, attendees, minutes,
// todos) draw their rows. Geometry and colours are pure functions, shared by
// painting, hit testing and the tests.
#include <QColor>
#include <QFont>
#include <QLine>
#include <QRect>
#include <QString>

class QPainter;

namespace krx {

class ImageList;

inline const QColor kItemRowTint(214, 227, 206);   // odd rows, and the info boxes
inline const QColor kItemSeparator(132, 130, 132);

struct RowColours {
    QColor text;
    QColor background;
};
// The current row is white on black; others black on the tint (odd index)
// or on white (even index). Rows count from 0.
RowColours ItemRowColours(int row, bool current);

// The background fill of a row: from its top-left corner, 20 pixels wider
// than the row and one pixel shorter (the last line is the separator's).
QRect ItemRowFill(const QRect& row);
// The separator: the row's last pixel line, from its left edge to 50 pixels
// past its right edge.
QLine ItemRowSeparator(const QRect& row);
// The whole row with its left edge moved right by `indent`.
QRect ItemTextRect(const QRect& row, int indent);
// The agenda row's two text lines: the time above, the text below, both
// 34 pixels in from the left.
QRect AgendaTimeRect(const QRect& row);
QRect AgendaTextRect(const QRect& row);

// Left edges of the texts of the agenda, attendee and minutes rows.
inline constexpr int kAgendaIndent = 34;
inline constexpr int kAttendeeIndent = 18;
inline constexpr int kMinuteIndent = 34;

// A stored text on one line: every CR LF (and any other line break) as one blank.
QString OneLine(const QString& text);

// Row index under a point `y` pixels below the top of the list's viewport,
// with rows `rowHeight` tall scrolled by `scroll` pixels; -1 past the last row.
int ItemRowAt(int y, int rowHeight, int scroll, int rowCount);
// The rectangle of row `row` in a viewport `width` wide.
QRect ItemRowRect(int row, int rowHeight, int scroll, int width);
// A list's row height: the taller of its row picture and its font.
int ItemRowHeight(int imageHeight, const QFont& font);

// The list font at weight 400 or 700 whose line fits 13 pixels.
QFont ItemListFont(const QFont& base, int weight);

// Draws one row of the agenda, attendee or minutes list: background,
// text(s), separator, then the row picture (image 0) at the top-left corner.
// `upper` is the agenda's bold time line (empty for the other lists).
void PaintItemRow(QPainter& painter, const QRect& row, int index, bool current, const ImageList& images,
                  const QString& upper, const QString& text, int indent);

}  // namespace krx
