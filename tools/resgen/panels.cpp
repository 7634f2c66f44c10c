// Navigation pictures, the empty-month picture and the wizard pictures.
#include "pictures.h"
#include "style.h"

#include <QLinearGradient>

namespace resgen {
namespace {

// Tries the bold condensed sizes from the largest down and keeps the first whose measured width is
// at most 29 pixels, which leaves 3 of the cell's 32 free. The painter keeps this pen and font
// afterwards, so code that draws other text has to set its own.
void Caption(QPainter& p, qreal left, const QString& text) {
    // The largest size up to 10 pixels that fits the 32-pixel cell.
    for (int size = 10; size >= 7; --size) {
        const QFont font = PixelFont(size, true, true);
        // Size 7 is accepted whatever its width, so a font has been set by the time the text is
        // drawn, even for a caption that is too long.
        if (QFontMetrics(font).horizontalAdvance(text) <= 29 || size == 7) {
            p.setFont(font);
            break;
        }
    }
    p.setPen(ink::kOutline);
    // The rectangle is wider than the cell but shares its middle: for left = 32 it runs from 28 to
    // 68, centred on 48. It starts at row 36, below the page, which ends at row 32.
    p.drawText(QRectF(left - 4, 36, 40, 16), Qt::AlignHCenter | Qt::AlignVCenter, text);
}

// The five navigation pictures share one calendar page and differ in what it shows.
void Navigation(QPainter& p) {
    // The order has to match the case numbers below, because i selects both the caption and the
    // drawing.
    const char* const captions[] = {"Agenda", "Day", "Week", "Month", "Todos"};
    for (int i = 0; i < 5; ++i) {
        const qreal x = 32 * i;
        const QRectF page(x + 2, 1, 28, 31);
        CalendarPage(p, page);
        // Origin of the content under the header band. For this page CalendarPage makes a band 7
        // rows high from row 3 to row 9, so row 11 leaves one white row between them.
        const qreal top = 11, left = x + 5;
        switch (i) {
        case 0:  // agenda: a bulleted list
            for (int r = 0; r < 4; ++r) {
                p.fillRect(QRectF(left, top + 1 + r * 5, 3, 3), r == 1 ? ink::kOrange : ink::kBlue);
                p.fillRect(QRectF(left + 5, top + 2 + r * 5, r % 2 ? 12 : 17, 1), ink::kOutline);
            }
            break;
        case 1:  // day: one big date
            p.setPen(ink::kBlue);
            p.setFont(PixelFont(16, true));
            p.drawText(QRectF(x + 3, top - 1, 26, 21), Qt::AlignCenter, QStringLiteral("1"));
            break;
        case 2:  // week: seven day columns, one with a meeting
            for (int d = 0; d < 7; ++d) {
                // Columns are 2 pixels wide with a gap of 1, so seven of them take 20 pixels, x +
                // 6 to x + 26, inside the page. The first and last are the grey ones.
                p.fillRect(QRectF(left + 1 + d * 3, top + 2, 2, 16), d == 0 || d == 6 ? ink::kGreyLight : ink::kBluePale);
            }
            // left + 10 equals left + 1 + 3 * 3, so the meeting covers exactly the fourth column.
            // It has to come after the loop, which would paint over it.
            p.fillRect(QRectF(left + 10, top + 6, 2, 6), ink::kOrange);
            break;
        case 3:  // month: a grid of days, one picked
            for (int r = 0; r < 4; ++r)
                for (int d = 0; d < 5; ++d)
                    p.fillRect(QRectF(left + d * 4 + 1, top + 1 + r * 4 + 1, 3, 3),
                               r == 2 && d == 3 ? ink::kOrange : ink::kBluePale);
            break;
        case 4:  // todos: a list of boxes, the first two ticked
            for (int r = 0; r < 3; ++r) {
                const QRectF box(left, top + 1 + r * 6, 5, 5);
                p.fillRect(box, ink::kPaper);
                p.setPen(QPen(ink::kOutline, 1));
                // With a one-pixel pen drawRect covers one pixel more than the rectangle's size,
                // so the rectangle is shrunk to keep the outline on the 5 x 5 box.
                p.drawRect(box.adjusted(0, 0, -1, -1));
                if (r < 2) {
                    p.setPen(QPen(ink::kGreen, 1.5));
                    // The two strokes of the tick meet at (left + 2, top + 5 + r * 6); the second
                    // one ends just above and to the right of the box.
                    p.drawLine(QPointF(left + 0.5, top + 3 + r * 6), QPointF(left + 2, top + 5 + r * 6));
                    p.drawLine(QPointF(left + 2, top + 5 + r * 6), QPointF(left + 5.5, top + r * 6));
                }
                p.fillRect(QRectF(left + 8, top + 3 + r * 6, r == 1 ? 10 : 14, 1), r < 2 ? ink::kGreyLight : ink::kOutline);
            }
            break;
        }
        Caption(p, x, QString::fromLatin1(captions[i]));
    }
}

void EmptyMonth(QPainter& p) {
    // The header band ends at row 38 and the day cells run from row 42 to row 68, so they stay
    // clear of the band and of the page's lower edge at 76.
    CalendarPage(p, QRectF(20, 24, 52, 52), ink::kGreyLight);
    for (int r = 0; r < 4; ++r)
        for (int d = 0; d < 6; ++d) p.fillRect(QRectF(25 + d * 7, 42 + r * 7, 5, 5), QColor(232, 236, 240));
    p.setPen(QColor(60, 76, 96));
    p.setFont(PixelFont(22, true));
    // Both text rectangles end at x = 92 + 258 = 350, the picture's right edge, and they meet at
    // row 52 without overlapping.
    p.drawText(QRectF(92, 22, 258, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("No meetings"));
    p.setPen(QColor(100, 112, 128));
    p.setFont(PixelFont(16));
    p.drawText(QRectF(92, 52, 258, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("for the current month"));
}

// Soft blue panel with a large calendar: the left part of the watermark.
void Watermark(QPainter& p) {
    QLinearGradient g(0, 0, 0, 314);
    g.setColorAt(0, QColor(39, 94, 148));
    g.setColorAt(1, QColor(91, 155, 213));
    p.fillRect(QRectF(0, 0, 164, 314), g);
    p.fillRect(QRectF(164, 0, 1, 314), QColor(30, 70, 112));
    p.setPen(Qt::NoPen);
    // White at alpha 28 of 255 only lightens the gradient under the circles instead of hiding it.
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(140, 40), 70, 70);
    p.drawEllipse(QPointF(20, 290), 60, 60);
    p.setBrush(Qt::NoBrush);
    // The calendar.
    const QRectF page(32, 64, 100, 96);
    // The shadow is painted before the page so that only its 3-pixel overhang at the right and
    // bottom remains visible.
    p.fillRect(page.translated(3, 3), QColor(20, 50, 80, 90));
    CalendarPage(p, page, ink::kOrange);
    for (int r = 0; r < 4; ++r)
        for (int d = 0; d < 5; ++d) {
            // The last column ends at 8 + 4 * 18 + 14 = 94 of the page's 100 pixels, and the last
            // row at 34 + 3 * 14 + 10 = 86 of its 96.
            const QRectF cell(page.left() + 8 + d * 18, page.top() + 34 + r * 14, 14, 10);
            p.fillRect(cell, r == 1 && d == 2 ? ink::kBlue : ink::kBluePale);
        }
    // At scale 3 a figure is 27 pixels wide, so the two span 98.5 to 125.5 and 58.5 to 85.5 and do
    // not touch. Both end above the title at row 222.
    Person(p, QPointF(112, 170), 3.0, ink::kGreen);
    Person(p, QPointF(72, 178), 3.0, QColor(246, 190, 90));
    p.setPen(ink::kPaper);
    p.setFont(PixelFont(26, true));
    p.drawText(QRectF(0, 222, 164, 34), Qt::AlignCenter, QStringLiteral("Kestrix"));
    p.setFont(PixelFont(13));
    p.drawText(QRectF(0, 256, 164, 20), Qt::AlignCenter, QStringLiteral("New meeting"));
}

void HeaderBand(QPainter& p) {
    QLinearGradient g(0, 0, 499, 0);
    g.setColorAt(0.0, QColor(255, 255, 255));
    // The same white at 0 and 0.55 keeps about the first 274 pixels plain; the blue tint begins
    // only after them.
    g.setColorAt(0.55, QColor(255, 255, 255));
    g.setColorAt(1.0, QColor(200, 222, 243));
    p.fillRect(QRectF(0, 0, 499, 57), g);
    // Rows 57 and 58 complete the height of 59 given when the picture is registered.
    p.fillRect(QRectF(0, 57, 499, 2), ink::kBlue);
    CalendarPage(p, QRectF(446, 9, 40, 40));
    for (int r = 0; r < 3; ++r)
        for (int d = 0; d < 4; ++d)
            p.fillRect(QRectF(450 + d * 8, 24 + r * 7, 6, 5), r == 1 && d == 2 ? ink::kOrange : ink::kBluePale);
    Person(p, QPointF(429, 27), 2.0, ink::kGreen);
}

}  // namespace

// Only registers the pictures; the painting functions are stored and run later. Each size has to
// agree with the coordinates its function uses: Navigation fills 5 * 32 = 160 pixels, and
// HeaderBand fills 57 + 2 = 59 rows.
void AddPanelPictures(std::vector<Picture>& out) {
    // 130 is drawn over the navigation pane's own white rows, so soft edges are fine.
    out.push_back({130, QSize(160, 55), Finish::Soft, Navigation});
    out.push_back({140, QSize(350, 100), Finish::Soft, EmptyMonth});
    out.push_back({155, QSize(499, 314), Finish::Soft, Watermark});
    out.push_back({156, QSize(499, 59), Finish::Soft, HeaderBand});
}

}  // namespace resgen
