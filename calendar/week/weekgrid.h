#pragma once
// Week mode without widgets: where the hour column, the day cells and the
// meeting boxes lie, what a point hits, the colours, and the dates a drop,
// a key or a double-click give. Painting and mouse handling of
// CWeekListCtrl both use these, and the tests call them directly.
#include <QRgb>
#include <optional>

#include "calendar/week/weekslots.h"
#include "controls/edgerect.h"
#include "controls/fixedrows.h"
#include "storage/oledate.h"

namespace krx {

inline constexpr int kWeekRowHeight = 30;
inline constexpr int kWeekHourColumnWidth = 15;
inline constexpr int kWeekBoxHeight = 15;       // one line of boxes
inline constexpr int kWeekDragScrollStep = 10;  // pixels per mouse move above/below the control
inline constexpr FixedRows kWeekHourRows{kWeekRowHeight, kWeekRows};

// The day column width a client `width` gives: (width - 15) / 7. The calendar
// sets the grid up at its own width (layout width x 5 / 7).
constexpr int WeekDayColumnWidth(int width) { return (width - kWeekHourColumnWidth) / kWeekDays; }

// A cell: row = hour, column 0 = the hour label, 1..7 = Sunday..Saturday
// (day index column - 1).
struct WeekCell {
    int row = 0, column = 0;
    int day() const { return column - 1; }
    bool operator==(const WeekCell&) const = default;
};

// Bounds of a cell in viewport coordinates, rows scrolled up by `scrollY`.
EdgeRect WeekCellRect(WeekCell cell, int dayWidth, int scrollY);
// The cell under a viewport point; nothing above or below the rows, left of
// the grid or right of Saturday's column.
std::optional<WeekCell> WeekCellAt(int x, int y, int dayWidth, int scrollY);

// Boxes of a cell `r` holding `n` meetings: two lines of 15 pixels, (n + 1) / 2
// boxes a line, each r.width() / that wide.
struct WeekBoxLayout {
    int perLine = 0;  // m = (n + 1) / 2
    int width = 0;    // w = cell width / m, 0 without boxes
};
WeekBoxLayout LayoutWeekCell(const EdgeRect& r, int n);
// Box of slot `k` (0 <= k < n): its frame starts one pixel left of its offset
// in the line, so neighbouring frames share the column line.
EdgeRect WeekBoxRect(const EdgeRect& r, int n, int k);
// Where slot `k`'s meeting picture is drawn.
QPoint WeekIconPos(const EdgeRect& r, int n, int k);

// With titles shown: where a box's title goes, right of its picture inside
// the frame; empty (width 0 or less) when the box has no room for it.
EdgeRect WeekBoxTitleRect(const EdgeRect& box);

// The slot under a point of a cell `r` with `n` meetings; -1 for none. The
// returned slot may be empty (lower line under a missing box). A point on a
// box's edge or right of the last box counts as slot 0, the cell's first box.
int WeekSlotAt(const EdgeRect& r, int dayWidth, int n, int x, int y);

// The meeting id under a viewport point, with the cell; empty id for none.
struct WeekHit {
    std::optional<WeekCell> cell;
    int slot = -1;            // the slot of the meeting hit, -1 for none
    const std::string* meeting = nullptr;
};
WeekHit HitTestWeek(const WeekSlotTable& table, int x, int y, int dayWidth, int scrollY);

// Colours.
inline constexpr QRgb kWeekBoxFrame = qRgb(39, 94, 148);
inline constexpr QRgb kWeekGridLine = qRgb(200, 200, 200);
QRgb WeekBandColour(int row);  // rows 8..16 green, the others light grey
struct WeekLabelColours {
    QRgb text, background;
};
WeekLabelColours WeekLabelColoursFor(bool selected);
// The hour label's background: (left, top + 1) to (left + 15, bottom + 3) of
// the row; the next row's band covers what reaches into it.
EdgeRect WeekLabelRect(const EdgeRect& row);
// "12", "1" .. "11", "12", "1" .. "11".
std::string WeekHourText(int row);

// The date a meeting dated `date` gets when dropped on `cell`: hour = row,
// moved to the cell's weekday, minutes and seconds kept. Nothing for the
// hour column, a date that is not valid, or the cell it already occupies.
std::optional<OleDateTime> WeekDropDate(const OleDateTime& date, WeekCell cell);
// A keyboard move by `hours` (within the same day) or `days`; nothing when the
// hour would leave the day or the date would not be valid.
std::optional<OleDateTime> WeekStepDate(const OleDateTime& date, int hours, int days);
// A new meeting from an empty place: `cell`'s weekday in the week of `today`
// (counted in days from its Sunday), at the row's hour on the hour.
OleDateTime WeekAddDate(const OleDateTime& today, WeekCell cell);

}  // namespace krx
