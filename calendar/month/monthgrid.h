#pragma once
// Month mode without widgets: the six-by-seven grid of a month (Sunday
// first), which cells belong to the month, where a date falls, the meeting
// counts and tooltip texts, and the cell geometry painting and clicks share.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "controls/edgerect.h"
#include "storage/meetingindex.h"
#include "storage/meetingmap.h"
#include "storage/oledate.h"

namespace krx {

inline constexpr int kMonthRows = 6;
inline constexpr int kMonthColumns = 7;
inline constexpr int kMonthCells = kMonthRows * kMonthColumns;

struct MonthCell {
    int row = 0, column = 0;
    bool operator==(const MonthCell&) const = default;
};

struct MonthGrid {
    OleDateTime start;       // the date of cell (0, 0): a Sunday at 00:00:00
    MonthCell first;         // the 1st of the shown month: row 0 or 1
    MonthCell nextFirst;     // the 1st of the following month: row 4 or 5
};

// The grid of the month of `date` (only its month and year count). A 1st on
// a Sunday starts the grid a whole week earlier, so the first row is grey.
// Nothing for a date without valid calendar fields.
std::optional<MonthGrid> MonthGridOf(const OleDateTime& date);

// True when the cell shows a day of the grid's own month.
bool CellInMonth(const MonthGrid& grid, MonthCell cell);
// The date (at 00:00:00) a cell shows.
OleDateTime CellDate(const MonthGrid& grid, MonthCell cell);
// The cell a date falls in (whole days from the grid start / 7, weekday
// column); nothing before the start or after the 42nd day.
std::optional<MonthCell> CellOfDate(const MonthGrid& grid, const OleDateTime& date);

// Meetings per cell (row x 7 + column), from the store's index.
using MonthCounts = std::array<int, kMonthCells>;
MonthCounts CountMeetings(const MeetingIndex& index, const MonthGrid& grid);

// The titles of the meetings on `day` in map order, joined by CR LF; empty
// when there are none.
std::string MonthTipText(const MeetingIndex& index, const OleDateTime& day);

// Geometry. Cells are `columnWidth` x `rowHeight`, row 0 at the top of the
// grid area (below the header), scrolled up by `scrollY` pixels.
EdgeRect MonthCellRect(MonthCell cell, int columnWidth, int rowHeight, int scrollY);
// The cell under a point of the grid area, nothing outside the 42 cells.
std::optional<MonthCell> MonthCellAt(int x, int y, int columnWidth, int rowHeight, int scrollY);

// What a cell draws, inside its rectangle r.
struct MonthCellParts {
    EdgeRect dayNumber;   // the top-left quarter
    int iconX = 0, iconY = 0;  // the meeting icon's top-left corner
    EdgeRect count;       // (left, top + 2h/3 + 10) to (right, bottom), centred
};
MonthCellParts MonthCellPartsFor(const EdgeRect& r);

// With titles shown (an option): the count stands right of the icon and the
// day's titles take the lines below both, `lineHeight` pixels each, as many
// as fit above the grid lines. Day number and icon stay where they are.
struct MonthTitleParts {
    EdgeRect count;   // left-aligned, centred on the icon
    EdgeRect titles;  // the first line's top to the last one's bottom
    int lines = 0;    // how many title lines fit
    int lineHeight = 0;
    EdgeRect line(int i) const { return {titles.left, titles.top + i * lineHeight, titles.right, titles.top + (i + 1) * lineHeight}; }
};
MonthTitleParts MonthTitlePartsFor(const EdgeRect& r, int lineHeight);

// The titles of each cell's meetings in order of their time of day (the
// map's order among equal times), at most `perCell` a cell.
using MonthTitles = std::array<std::vector<std::string>, kMonthCells>;
MonthTitles CollectMonthTitles(const MeetingIndex& index, const MonthGrid& grid, std::size_t perCell);

// The day number as a cell shows it: a blank, then the day.
std::string MonthDayText(const OleDateTime& date);

// The row height the layout height gives: (H - 80) / 6.
constexpr int MonthRowHeight(int layoutHeight) { return (layoutHeight - 80) / kMonthRows; }

}  // namespace krx
