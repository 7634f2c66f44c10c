/*
 * Computes Week mode's geometry and dates from plain numbers and keeps no state. A point leads to
 * a cell, the cell to its bounds, the point within them to a slot, and the slot table to a
 * meeting. Boxes and hits share one layout, so a change to it affects both. Weekdays count from
 * Sunday as 1, like the day columns.
 */
#include "calendar/week/weekgrid.h"

#include <algorithm>
#include <string>

namespace krx {

EdgeRect WeekCellRect(WeekCell cell, int dayWidth, int scrollY) {
    const EdgeRect row = kWeekHourRows.bounds(cell.row, 0, scrollY);
    if (cell.column == 0) return {0, row.top, kWeekHourColumnWidth, row.bottom};
    const int left = kWeekHourColumnWidth + cell.day() * dayWidth;
    return {left, row.top, left + dayWidth, row.bottom};
}

std::optional<WeekCell> WeekCellAt(int x, int y, int dayWidth, int scrollY) {
    const int row = kWeekHourRows.at(y, scrollY);
    if (row < 0 || x < 0) return std::nullopt;
    if (x < kWeekHourColumnWidth) return WeekCell{row, 0};
    if (dayWidth <= 0) return std::nullopt;
    // Reverses WeekCellRect: with dayWidth 100, x = 215 gives 200 / 100 + 1 = 3, the column that
    // starts at 15 + 2 * 100.
    const int column = (x - kWeekHourColumnWidth) / dayWidth + 1;
    if (column > kWeekDays) return std::nullopt;
    return WeekCell{row, column};
}

WeekBoxLayout LayoutWeekCell(const EdgeRect& r, int n) {
    WeekBoxLayout l;
    l.perLine = (n + 1) / 2;
    l.width = l.perLine > 0 ? r.width() / l.perLine : 0;
    return l;
}

EdgeRect WeekBoxRect(const EdgeRect& r, int n, int k) {
    const WeekBoxLayout l = LayoutWeekCell(r, n);
    // Slots fill the upper line first. Three meetings in a cell 100 wide make two boxes a line,
    // each 50 wide, so slot 2 starts the lower line.
    const int line = k < l.perLine ? 0 : 1;
    const int x = (line == 0 ? k : k - l.perLine) * l.width;
    const int left = r.left + x - 1;
    const int top = r.top + kWeekBoxHeight * line;
    return {left, top, left + l.width, top + kWeekBoxHeight};
}

QPoint WeekIconPos(const EdgeRect& r, int n, int k) {
    const EdgeRect box = WeekBoxRect(r, n, k);
    return {box.left + 3, box.top + 1};
}

EdgeRect WeekBoxTitleRect(const EdgeRect& box) {
    // The picture is 15 pixels wide from box.left + 3; two pixels of air
    // after it and inside the right frame line.
    const int left = box.left + 3 + 15 + 2;
    // The max stops a narrow box from giving a negative width: 15 wide from 0, left is 20 and
    // right would be 13.
    return {left, box.top + 1, std::max(left, box.right - 2), box.bottom - 1};
}

int WeekSlotAt(const EdgeRect& r, int dayWidth, int n, int px, int py) {
    const int x = px - r.left, y = py - r.top;
    if (x < 0 || y < 0 || x >= dayWidth || y >= kWeekRowHeight || n <= 0) return -1;
    const WeekBoxLayout l = LayoutWeekCell(r, n);
    if (l.width <= 0) return -1;
    // The first line's boxes, left to right; slots fill from 0 without gaps.
    int g = 0;
    for (int k = 0; k < 4 && k < n; ++k) {
        // x picks the box, y the line. With three meetings and boxes 50 wide, (60, 20) gives 1 + 2
        // = 3, a slot without a meeting, so HitTestWeek sets its slot only after finding one.
        if (g < x && x < g + l.width) return y > kWeekBoxHeight ? k + l.perLine : k;
        g = k + 1 == l.perLine ? 0 : g + l.width;
    }
    return 0;
}

WeekHit HitTestWeek(const WeekSlotTable& table, int x, int y, int dayWidth, int scrollY) {
    WeekHit hit;
    hit.cell = WeekCellAt(x, y, dayWidth, scrollY);
    if (!hit.cell || hit.cell->column == 0) return hit;
    const int hour = hit.cell->row, day = hit.cell->day();
    const EdgeRect r = WeekCellRect(*hit.cell, dayWidth, scrollY);
    const int slot = WeekSlotAt(r, dayWidth, table.count(hour, day), x, y);
    if (slot < 0) return hit;
    hit.meeting = table.find(WeekSlotTable::SlotNumber(hour, day, slot));
    if (hit.meeting) hit.slot = slot;
    return hit;
}

QRgb WeekBandColour(int row) { return row >= 8 && row <= 16 ? qRgb(220, 237, 204) : qRgb(245, 245, 245); }

WeekLabelColours WeekLabelColoursFor(bool selected) {
    if (selected) return {qRgb(255, 255, 255), qRgb(50, 114, 72)};
    return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
}

EdgeRect WeekLabelRect(const EdgeRect& row) {
    return {row.left, row.top + 1, row.left + kWeekHourColumnWidth, row.bottom + 3};
}

std::string WeekHourText(int row) { return std::to_string((row + 11) % 12 + 1); }

std::optional<OleDateTime> WeekDropDate(const OleDateTime& date, WeekCell cell) {
    if (cell.column < 1 || cell.column > kWeekDays || cell.row < 0 || cell.row >= kWeekRows) return std::nullopt;
    if (!date.isValid() || !date.parts()) return std::nullopt;
    const int weekday = date.dayOfWeek();
    if (weekday == cell.column && date.hour() == cell.row) return std::nullopt;
    // The move stays within the date's own week: a Wednesday (4) at 9:20 dropped on column 2, row
    // 14 goes back two days to Monday 14:20.
    const OleDateTime moved = date.withHour(cell.row).addDays(cell.column - weekday);
    if (!moved.isValid()) return std::nullopt;
    return moved;
}

std::optional<OleDateTime> WeekStepDate(const OleDateTime& date, int hours, int days) {
    if (!date.isValid() || !date.parts() || (hours == 0 && days == 0)) return std::nullopt;
    const int hour = date.hour() + hours;
    if (hour < 0 || hour >= kWeekRows) return std::nullopt;
    const OleDateTime moved = date.withHour(hour).addDays(days);
    if (!moved.isValid() || !moved.parts()) return std::nullopt;
    return moved;
}

OleDateTime WeekAddDate(const OleDateTime& today, WeekCell cell) {
    // For a Wednesday this is -3, so column 2 adds -3 + 1 = -2 days and gives Monday. The cell
    // must be a day column, as column 0 would give the Saturday before.
    const int toSunday = -(today.dayOfWeek() - 1);
    return today.addDays(toSunday + cell.day()).withTime(cell.row, 0, 0);
}

}  // namespace krx
