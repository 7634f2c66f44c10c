// Painting of the week grid: the hour bands and labels, the grid lines, the
// meeting boxes, the "+n" mark of a full cell and the keyboard focus.
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>

#include "calendar/shared/cellfont.h"
#include "calendar/week/weeklistctrl.h"
#include "calendar/shared/calendarhost.h"
#include "controls/elide.h"
#include "controls/framerect.h"
#include "controls/text.h"

namespace krx {
namespace {

// The "+n" mark of a cell with meetings left out: the cell's bottom-right corner.
QRect OverflowMarkRect(const EdgeRect& r, const QFontMetrics& metrics, const QString& text) {
    const int w = metrics.horizontalAdvance(text) + 4;
    const int h = std::min(kWeekBoxHeight - 2, metrics.height());
    return QRect(r.right - 1 - w, r.bottom - 1 - h, w, h);
}

}  // namespace

void CWeekListCtrl::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect clip = event->rect();
    painter.fillRect(clip, Qt::white);
    const int scroll = scrollY();
    // Fonts are made once per paint, not per cell: the hour labels bold (and
    // smaller where "12" would not fit the column), the "+n" marks small.
    const QFont labelFont = FontFittingWidth(font(), 700, QStringLiteral("12"), kWeekHourColumnWidth - 1);
    const QFont markFont = FontWithCellHeight(font(), kWeekBoxHeight - 4, 700);
    const QFont titleFont = FontWithCellHeight(font(), kWeekBoxHeight - 3, 400);
    const QColor grid(kWeekGridLine);
    const int gridRight = kWeekHourColumnWidth + kWeekDays * dayWidth_;
    // A label reaches into the row below, which covers it again: top to bottom.
    const int first = std::max(0, (clip.top() + scroll) / kWeekRowHeight - 1);
    const int last = std::min(kWeekRows - 1, (clip.bottom() + scroll) / kWeekRowHeight + 1);
    for (int row = first; row <= last; ++row) {
        const EdgeRect label = WeekCellRect({row, 0}, dayWidth_, scroll);
        const EdgeRect whole{label.left, label.top, gridRight, label.bottom};
        painter.fillRect(whole.rect(), QColor(WeekBandColour(row)));
        const WeekLabelColours colours = WeekLabelColoursFor(row == selectionMark_);
        painter.fillRect(WeekLabelRect(whole).rect(), QColor(colours.background));
        painter.setFont(labelFont);
        painter.setPen(QColor(colours.text));
        painter.drawText(label.rect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(WeekHourText(row)));
        // Grid lines along each day cell's bottom and right edges.
        painter.fillRect(kWeekHourColumnWidth, whole.bottom - 1, gridRight - kWeekHourColumnWidth, 1, grid);
        for (int c = 1; c <= kWeekDays; ++c) {
            const EdgeRect r = WeekCellRect({row, c}, dayWidth_, scroll);
            painter.fillRect(r.right - 1, r.top, 1, r.height(), grid);
        }
    }
    // Boxes reach one pixel into the cell on their left: after all the fills.
    for (int row = first; row <= last; ++row)
        for (int day = 0; day < kWeekDays; ++day)
            paintCell(painter, WeekCellRect({row, day + 1}, dayWidth_, scroll), row, day, markFont, titleFont);
}

void CWeekListCtrl::paintCell(QPainter& painter, const EdgeRect& r, int hour, int day, const QFont& markFont,
                              const QFont& titleFont) {
    const int n = table_.count(hour, day);
    const QColor frame(kWeekBoxFrame);
    for (int k = 0; k < n; ++k) {
        const EdgeRect box = WeekBoxRect(r, n, k);
        FrameRect(painter, box, frame);
        boxPicture_.draw(painter, 0, WeekIconPos(r, n, k));
        if (showTitles_) paintTitle(painter, box, hour, day, k, titleFont);
    }
    QRect mark;
    if (const std::size_t hidden = table_.overflow(hour, day).size()) {
        const QString text = QStringLiteral("+%1").arg(hidden);
        painter.setFont(markFont);
        mark = OverflowMarkRect(r, QFontMetrics(markFont), text);
        painter.fillRect(mark, frame);
        painter.setPen(Qt::white);
        painter.drawText(mark, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    if (!hasFocus() || hour != focusRow_ || day != focusDay_) return;
    // The focus: the focused box, the "+n" mark for a hidden meeting, or the
    // whole cell when it is empty.
    QRect focus = r.rect().adjusted(1, 1, -2, -2);
    if (focusIndex_ < n) focus = WeekBoxRect(r, n, focusIndex_).rect().adjusted(1, 1, -1, -1);
    else if (!mark.isNull()) focus = mark.adjusted(-1, -1, 0, 0);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(focus.adjusted(0, 0, -1, -1));
}

void CWeekListCtrl::paintTitle(QPainter& painter, const EdgeRect& box, int hour, int day, int slot,
                               const QFont& titleFont) {
    const EdgeRect place = WeekBoxTitleRect(box);
    if (place.width() <= 0 || !host_) return;
    const std::string* id = table_.find(WeekSlotTable::SlotNumber(hour, day, slot));
    const MeetingRecord* record = id ? host_->meetings().map().find(*id) : nullptr;
    if (!record) return;
    painter.setFont(titleFont);
    painter.setPen(palette().color(QPalette::WindowText));
    DrawElidedText(painter, place.rect(), Qt::AlignLeft | Qt::AlignVCenter, DisplayText(record->title));
}

}  // namespace krx
