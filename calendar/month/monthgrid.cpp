/*
 * Lays a month out as a grid of day cells, converts between dates, cells and pixels, and gathers
 * the meetings that fall in each cell. MonthGridOf comes first: it fixes the date of the top left
 * cell and the cells of the two 1sts, on which the date and membership functions rely. Counts and
 * titles are stored by days since the grid's start, which is also the cell number read row by row.
 */
#include "calendar/month/monthgrid.h"

#include <algorithm>
#include <cmath>

#include "calendar/shared/calendardays.h"

namespace krx {

std::optional<MonthGrid> MonthGridOf(const OleDateTime& date) {
    const std::optional<DateParts> p = date.parts();
    if (!p) return std::nullopt;
    const OleDateTime first = OleDateTime::FromParts(p->year, p->month, 1);
    if (!first.isValid()) return std::nullopt;
    // Back to the Sunday before the 1st; a 1st on a Sunday goes back a week.
    const int weekday = first.dayOfWeek();
    // Weekdays run from 1 for Sunday. A 1st on a Wednesday (4) goes back 3 days and lands in row
    // 0, column 3; a 1st on a Sunday goes back 7 and lands in row 1, column 0.
    const int back = weekday == 1 ? 7 : weekday - 1;
    MonthGrid grid;
    grid.start = first.addDays(-back);
    grid.first = MonthCell{back == 7 ? 1 : 0, back % 7};
    // The first cell whose month is the following one.
    const int nextMonth = p->month % 12 + 1;
    // December wraps to 1. The first match is the following 1st, since the cells before it belong
    // to the previous or the shown month.
    for (int i = 0; i < kMonthCells; ++i) {
        if (grid.start.addDays(i).month() == nextMonth) {
            grid.nextFirst = MonthCell{i / kMonthColumns, i % kMonthColumns};
            break;
        }
    }
    return grid;
}

bool CellInMonth(const MonthGrid& g, MonthCell c) {
    // The two 1sts never share a row: the 1st is in row 0 or 1, the
    // following one in row 4 or 5.
    return (c.row > g.first.row && c.row < g.nextFirst.row) || (c.row == g.first.row && c.column >= g.first.column) ||
           (c.row == g.nextFirst.row && c.column < g.nextFirst.column);
}

OleDateTime CellDate(const MonthGrid& grid, MonthCell cell) {
    return grid.start.addDays(cell.row * kMonthColumns + cell.column);
}

std::optional<MonthCell> CellOfDate(const MonthGrid& grid, const OleDateTime& date) {
    if (!date.isValid() || std::isnan(date.value())) return std::nullopt;
    if (date.compare(grid.start) < 0) return std::nullopt;
    const OleDateTime end = grid.start.addDays(kMonthCells);
    if (date.compare(end) >= 0) return std::nullopt;
    const std::optional<DateParts> p = date.parts();
    if (!p) return std::nullopt;
    // Whole days from the start, counted on the calendar fields so that
    // negative date values (before 1900) need no special rule.
    const OleDateTime day = OleDateTime::FromParts(p->year, p->month, p->day);
    // Both values are midnights, so the difference is a whole number; rounding keeps a small
    // floating-point error from truncating to the day before.
    const int days = static_cast<int>(std::lround(day.value() - grid.start.value()));
    if (days < 0 || days >= kMonthCells) return std::nullopt;
    // The weekday can serve as the column because the grid starts on a Sunday.
    return MonthCell{days / kMonthColumns, date.dayOfWeek() - 1};
}

MonthCounts CountMeetings(const MeetingIndex& index, const MonthGrid& grid) {
    MonthCounts counts{};
    const std::optional<DateParts> s = grid.start.parts();
    if (!s) return counts;
    const std::int64_t start = DayOrdinal(s->year, s->month, s->day);
    // The grid spans at most three months: others are passed over on the key.
    const std::optional<DateParts> e = grid.start.addDays(kMonthCells - 1).parts();
    // The key is only a coarse filter. Early days of the previous month can pass it and still lie
    // before the start, so the ordinal check below decides.
    const std::int32_t first = MonthKey(s->year, s->month), last = e ? MonthKey(e->year, e->month) : first;
    for (const IndexedMeeting& m : index.entries()) {
        if (!m.validDate() || m.month < first || m.month > last) continue;
        const std::int64_t days = DayOrdinal(m) - start;
        if (days >= 0 && days < kMonthCells) ++counts[static_cast<std::size_t>(days)];
    }
    return counts;
}

// Titles follow the order of the index, not the time of day, one per line.
std::string MonthTipText(const MeetingIndex& index, const OleDateTime& day) {
    const std::optional<DateParts> p = day.parts();
    if (!p) return {};
    const std::int32_t key = MonthKey(p->year, p->month);
    std::string text;
    for (const IndexedMeeting& m : index.entries()) {
        if (m.month != key || m.day != p->day) continue;
        text.append(m.record->title).append("\r\n");
    }
    // Drops the last line break. Without the check, an empty text would make the unsigned size
    // wrap around.
    if (!text.empty()) text.resize(text.size() - 2);
    return text;
}

EdgeRect MonthCellRect(MonthCell cell, int columnWidth, int rowHeight, int scrollY) {
    const int left = cell.column * columnWidth;
    const int top = cell.row * rowHeight - scrollY;
    return {left, top, left + columnWidth, top + rowHeight};
}

std::optional<MonthCell> MonthCellAt(int x, int y, int columnWidth, int rowHeight, int scrollY) {
    // Integer division truncates toward zero, so an x of -1 would land in column 0; negatives are
    // turned away before dividing. With 100 by 80 cells scrolled by 40, the point (250, 130) has
    // content y 170 and gives row 2, column 2.
    if (x < 0 || columnWidth <= 0 || rowHeight <= 0) return std::nullopt;
    const int content = y + scrollY;
    if (content < 0) return std::nullopt;
    const MonthCell cell{content / rowHeight, x / columnWidth};
    if (cell.row >= kMonthRows || cell.column >= kMonthColumns) return std::nullopt;
    return cell;
}

MonthCellParts MonthCellPartsFor(const EdgeRect& r) {
    const int h = r.height();
    MonthCellParts parts;
    parts.dayNumber = {r.left, r.top, r.left + r.width() / 2, r.top + h / 2};
    parts.iconX = r.left + 15;
    parts.iconY = r.top + h / 2;
    parts.count = {r.left, r.top + (2 * h) / 3 + 10, r.right, r.bottom};
    return parts;
}

// Titles get only whole lines in the space below the icon. In a cell from 0 to 120 with 14-pixel
// lines, the icon starts at 60 and the titles at 80; the 38 pixels down to 118 hold 2 lines, so
// the area ends at 108.
MonthTitleParts MonthTitlePartsFor(const EdgeRect& r, int lineHeight) {
    const MonthCellParts parts = MonthCellPartsFor(r);
    constexpr int kIconWidth = 30, kIconHeight = 19;
    MonthTitleParts t;
    // At least 1, because the height is divided by below.
    t.lineHeight = std::max(1, lineHeight);
    t.count = {parts.iconX + kIconWidth + 4, parts.iconY, r.right - 3, parts.iconY + kIconHeight};
    // Inside the 2-pixel grid lines along the bottom and right edges, and
    // clear of the keyboard's dotted frame 3 pixels in from the left.
    const int top = parts.iconY + kIconHeight + 1, bottom = r.bottom - 2;
    t.lines = std::max(0, (bottom - top) / t.lineHeight);
    // In a very narrow cell the right edge stops at the left one, giving an empty width instead of
    // a negative one.
    t.titles = {r.left + 5, top, std::max(r.left + 5, r.right - 6), top + t.lines * t.lineHeight};
    return t;
}

MonthTitles CollectMonthTitles(const MeetingIndex& index, const MonthGrid& grid, std::size_t perCell) {
    // Holds a pointer to the title, so sorting moves no text and only the titles that make the cut
    // are read.
    struct Entry {
        int seconds;
        const CompactString* title;
    };
    std::array<std::vector<Entry>, kMonthCells> cells;
    const std::optional<DateParts> s = grid.start.parts();
    MonthTitles titles;
    if (!s || perCell == 0) return titles;
    const std::int64_t start = DayOrdinal(s->year, s->month, s->day);
    for (const IndexedMeeting& m : index.entries()) {
        if (!m.validDate()) continue;
        const std::int64_t days = DayOrdinal(m) - start;
        if (days < 0 || days >= kMonthCells) continue;
        cells[static_cast<std::size_t>(days)].push_back({m.hour * 3600 + m.minute * 60 + m.second, &m.record->title});
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Sorting comes before the cut, so the earliest perCell meetings of a day are kept; those
        // at the same second stay in index order.
        std::stable_sort(cells[i].begin(), cells[i].end(), [](const Entry& a, const Entry& b) { return a.seconds < b.seconds; });
        for (std::size_t k = 0; k < cells[i].size() && k < perCell; ++k) titles[i].push_back(*cells[i][k].title);
    }
    return titles;
}

std::string MonthDayText(const OleDateTime& date) { return " " + std::to_string(date.day()); }

}  // namespace krx
