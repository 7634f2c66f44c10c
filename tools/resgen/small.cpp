// Small item, box and row pictures of the lists and grids.
#include "pictures.h"
#include "style.h"

namespace resgen {
namespace {

// A meeting card: page with a blue header band and text lines.
void Card(QPainter& p, QRectF r, const QColor& header = ink::kBlue) {
    Box(p, r, ink::kOutline, ink::kPaper);
    // Cards of 12 rows or more get the thicker band: the 16-row card of the month grid has 3 rows,
    // the 10-row box of the week grid 2.
    const qreal band = r.height() >= 12 ? 3 : 2;
    p.fillRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, band), header);
    // Text is left out when fewer than 4 rows remain under the band. A 10-row card keeps 10 - 2 -
    // 2 = 6, and its three lines fall on rows 4, 6 and 8, just above the bottom outline.
    if (r.height() - band - 2 >= 4) {
        TextLines(p, QRectF(r.left() + 2, r.top() + band + 2, r.width() - 4, r.height() - band - 4), 3, ink::kLine, 2);
    }
}

void Cursor(QPainter& p, QPointF at) {
    // `at` is the tip of the pointer; the arrow reaches 6 pixels to the right of it and 9 below.
    const qreal x = at.x(), y = at.y();
    const QPainterPath arrow = Poly({{x, y}, {x, y + 8}, {x + 2, y + 6}, {x + 3.5, y + 9}, {x + 5, y + 8.3},
                                     {x + 3.6, y + 5.4}, {x + 6, y + 5.4}});
    Shape(p, arrow, ink::kOutline, ink::kPaper);
}

void CheckBox(QPainter& p, QRectF r, bool checked) {
    Box(p, r, ink::kOutline, ink::kPaper);
    // The tick's area is stretched one pixel up and one to the right, 13 x 13 for a 12-pixel box.
    // It is drawn after the box, whose fill would otherwise cover it.
    if (checked) CheckMark(p, r.adjusted(0, -1, 1, 0), ink::kGreen, 3);
}

void Note(QPainter& p, QRectF r) {
    // A page with a folded corner and writing.
    const qreal f = 4;
    // right() and bottom() of a QRectF are the true edges, so the + 1 makes the page one pixel
    // larger than r each way: (3, 1, 11, 14) is drawn from 3 to 15 and from 1 to 16, the bottom of
    // a 16-pixel cell.
    const QPainterPath page = Poly({{r.left(), r.top()}, {r.right() + 1 - f, r.top()}, {r.right() + 1, r.top() + f},
                                    {r.right() + 1, r.bottom() + 1}, {r.left(), r.bottom() + 1}});
    Shape(p, page, ink::kOutline, ink::kPaper);
    p.fillPath(Poly({{r.right() + 1 - f, r.top()}, {r.right() + 1, r.top() + f}, {r.right() + 1 - f, r.top() + f}}), ink::kOutline);
    // The writing starts 4 rows down, level with the lower edge of the fold, so the two do not
    // collide.
    TextLines(p, r.adjusted(2, 4, -2, -2), 4, ink::kBlue, 2);
}

// Registers one wide picture made of equal cells from left to right; a cell's position in the
// vector is its position in the strip, so reordering the vector changes what each index shows. The
// stored function keeps its own copy of the cells because it runs after this call has returned.
void Strip(std::vector<Picture>& out, int id, int cellWidth, int height, std::vector<std::function<void(QPainter&)>> cells) {
    const int count = static_cast<int>(cells.size());
    out.push_back({id, QSize(cellWidth * count, height), Finish::Keyed, [cells, cellWidth](QPainter& p) {
                       for (size_t i = 0; i < cells.size(); ++i) {
                           // Saving and restoring around each cell keeps the shifts from adding
                           // up: without it the third 16-pixel cell would start at 0 + 16 + 32 =
                           // 48 instead of 32.
                           p.save();
                           p.translate(cellWidth * static_cast<int>(i), 0);
                           // The clip stops a symbol from spilling into the neighbouring cell. Its
                           // height of 1000 only has to exceed the strip's height.
                           p.setClipRect(QRectF(0, 0, cellWidth, 1000));
                           cells[i](p);
                           p.restore();
                       }
                   }});
}

// The colour is captured by value, since the returned function outlives the argument.
std::function<void(QPainter&)> PriorityCell(const QColor& c) {
    return [c](QPainter& p) { Exclamation(p, QRectF(0, 0, 16, 16), c); };
}

}  // namespace

// Each function below draws in the coordinates of the size registered with it, and all of these
// pictures use the keyed finish.
void AddSmallPictures(std::vector<Picture>& out) {
    // 131: the picture at the left of a day-grid box.
    out.push_back({131, QSize(16, 15), Finish::Keyed, [](QPainter& p) {
                       CalendarPage(p, QRectF(1, 0, 14, 14));
                       // On this 14-pixel page the header band ends at row 5, so content can start
                       // at row 7.
                       p.fillRect(QRectF(4, 7, 3, 3), ink::kOrange);
                       p.fillRect(QRectF(8, 7, 4, 1), ink::kLine);
                       p.fillRect(QRectF(8, 9, 3, 1), ink::kLine);
                       p.fillRect(QRectF(4, 11, 8, 1), ink::kLine);
                   }});
    // 132: the picture that follows the pointer while a meeting is dragged.
    out.push_back({132, QSize(16, 15), Finish::Keyed, [](QPainter& p) {
                       CalendarPage(p, QRectF(0, 0, 12, 11), ink::kBlueLight);
                       // Drawn last to lie over the page. With its tip at (8, 5) the pointer ends
                       // at (14, 14), within the 16 x 15 picture.
                       Cursor(p, QPointF(8, 5));
                   }});
    // 136: meetings of a month-grid day: a card with two people.
    out.push_back({136, QSize(30, 19), Finish::Keyed, [](QPainter& p) {
                       Card(p, QRectF(1, 2, 16, 16));
                       Person(p, QPointF(24.5, 5.5), 1.0, ink::kBlueLight);
                       // The green figure comes after the card and the blue figure because it
                       // overlaps both: it spans 16 to 25, the card ends at 17 and the other
                       // figure starts at 20.
                       Person(p, QPointF(20.5, 8.5), 1.0, ink::kGreen);
                   }});
    // 139: the meeting box of the week grid.
    out.push_back({139, QSize(15, 10), Finish::Keyed, [](QPainter& p) { Card(p, QRectF(0, 0, 13, 10)); }});
    // 143: agenda rows: a list page with a clock.
    out.push_back({143, QSize(32, 30), Finish::Keyed, [](QPainter& p) {
                       Box(p, QRectF(3, 1, 20, 26), ink::kOutline, ink::kPaper);
                       for (int i = 0; i < 5; ++i) {
                           p.fillRect(QRectF(6, 5 + i * 4, 2, 2), ink::kBlue);
                           p.fillRect(QRectF(10, 5 + i * 4, i % 2 ? 7 : 10, 1), ink::kLine);
                       }
                       // The clock goes on top of the finished page and covers its lower right
                       // corner.
                       Clock(p, QRectF(16, 15, 14, 14));
                   }});
    // 145: todo states: red, blue, grey exclamation marks, red check, blank.
    Strip(out, 145, 16, 16,
          {PriorityCell(ink::kRed), PriorityCell(ink::kBlueLight), PriorityCell(ink::kGreyLight),
           [](QPainter& p) { CheckMark(p, QRectF(0, 1, 16, 14), ink::kRed, 3.2); }, [](QPainter&) {}});
    // 146: sort header: per column down arrow, up arrow, emblem.
    const QColor arrows[] = {ink::kBlueLight, ink::kBrownLight, ink::kGreen};
    // Collects nine cells, three per column, so a cell's index is 3 * c plus 0 for down, 1 for up
    // or 2 for the emblem. The check mark of column 1 is cell 5.
    std::vector<std::function<void(QPainter&)>> header;
    for (int c = 0; c < 3; ++c) {
        // A copy for the lambdas to capture; the array no longer exists when the cells are
        // painted.
        const QColor colour = arrows[c];
        header.push_back([colour](QPainter& p) { Arrow(p, QRectF(2, 1, 12, 14), true, colour); });
        header.push_back([colour](QPainter& p) { Arrow(p, QRectF(2, 1, 12, 14), false, colour); });
        if (c == 0) header.push_back([](QPainter& p) { WarningSign(p, QRectF(1, 1, 14, 13)); });
        if (c == 1) header.push_back([](QPainter& p) { CheckMark(p, QRectF(0, 1, 16, 14), ink::kGreen, 3.2); });
        if (c == 2) header.push_back([](QPainter& p) { ClipboardSymbol(p, QRectF(2, 0, 12, 16)); });
    }
    Strip(out, 146, 16, 16, header);
    // 148: attendees.
    out.push_back({148, QSize(16, 13), Finish::Keyed, [](QPainter& p) {
                       // The figure at the back is drawn first; the two overlap between 6 and 10,
                       // where the darker one has to win.
                       Person(p, QPointF(10.5, 3.0), 1.0, ink::kBlueLight);
                       Person(p, QPointF(5.5, 4.0), 1.0, ink::kBlue);
                   }});
    // 149: minutes.
    out.push_back({149, QSize(16, 16), Finish::Keyed, [](QPainter& p) { ClipboardSymbol(p, QRectF(2, 0, 12, 16)); }});
    // 167: report items: high, medium, low priority, done, not done, minute.
    Strip(out, 167, 16, 16,
          {PriorityCell(ink::kRed), PriorityCell(ink::kBlueLight), PriorityCell(ink::kGreyLight),
           [](QPainter& p) { CheckBox(p, QRectF(2, 2, 12, 12), true); },
           [](QPainter& p) { CheckBox(p, QRectF(2, 2, 12, 12), false); },
           [](QPainter& p) { Note(p, QRectF(3, 1, 11, 14)); }});
}

}  // namespace resgen
