#pragma once
// Day mode without widgets: which meetings sit in which hour slot, where each
// row and box lies, and what a point hits. Painting and mouse handling of
// CDayListCtrl both use these, and the tests call them directly.
#include <QRgb>
#include <array>
#include <optional>
#include <string>

#include "controls/edgerect.h"
#include "controls/fixedrows.h"
#include "storage/meetingindex.h"
#include "storage/oledate.h"

namespace krx {

inline constexpr int kDayRows = 24;
inline constexpr int kDayRowHeight = 48;
inline constexpr int kDaySlotsPerHour = 8;
inline constexpr int kDayBoxLeft = 35;        // boxes start here, right of the labels
inline constexpr int kDayPictureWidth = 16;   // a press this close to a box's left edge drags it
inline constexpr int kDayDragScrollStep = 10; // pixels per mouse move above/below the control

struct DaySlot {
    std::string id;
    std::string title;
};

// Slot number = hour x 10 + slot index (0..7). Slots of an hour are always
// filled from 0 without gaps, which the box placement relies on.
class DaySlotTable {
public:
    static int SlotNumber(int hour, int index) { return hour * 10 + index; }

    void clear();
    // Puts `slot` at the first free index of `hour`; false (nothing stored)
    // when all eight are taken or the hour is out of range.
    bool add(int hour, DaySlot slot);
    const DaySlot* find(int slotNumber) const;  // nullptr when empty
    int count(int hour) const;                  // slots of the hour in the table

private:
    std::array<std::optional<DaySlot>, kDayRows * 10> slots_;
};

// The meetings of `day` (same year, month and day) in map order; a ninth
// meeting in one hour is left out.
DaySlotTable BuildDaySlotTable(const MeetingIndex& index, const OleDateTime& day);

// The 24 hour rows, scrolled by pixels.
inline constexpr FixedRows kDayHourRows{kDayRowHeight, kDayRows};

// Bounds of hour row `row` in viewport coordinates: the column is
// `columnWidth` wide from x = 0, rows are 48 pixels from the scrolled top.
EdgeRect DayRowBounds(int row, int columnWidth, int scrollY);
// The row under a viewport point, or -1 (above, below or right of the column).
int DayRowAt(int x, int y, int columnWidth, int scrollY);

// Per-row layout for `n` boxes in row bounds `r`.
struct DayRowLayout {
    int h = 0;      // row height
    int mid = 0;    // y of the half-hour line
    int cols = 0;   // boxes per line: (n + 1) / 2
    int width = 0;  // box width: (r.width() - 35) / cols, 0 without boxes
};
DayRowLayout LayoutDayRow(const EdgeRect& r, int n);
// The box of slot `j` (0 <= j < n): upper line for j < cols, lower otherwise.
EdgeRect DayBoxRect(const EdgeRect& r, int n, int j);

struct DayHit {
    int row = -1;       // -1: no row under the point
    int slot = -1;      // slot index 0..7 of the box under the point, -1 for none
    EdgeRect box;        // that box, when slot >= 0
    bool onPicture = false;  // within the box picture (starts a drag)
    bool lowerHalf = false;  // y >= mid: a new meeting there starts at half past
    const DaySlot* meeting = nullptr;  // the table's slot, when slot >= 0
};
DayHit HitTestDay(const DaySlotTable& table, int x, int y, int columnWidth, int scrollY);

// Colours of a row.
struct DayRowColours {
    QRgb background;
    QRgb text;
    QRgb line;
};
DayRowColours DayRowColoursFor(int row, bool selected);
inline constexpr QRgb kDayBoxFrame = qRgb(39, 94, 148);

// The painted parts of a row (all with exclusive right/bottom).
struct DayRowParts {
    EdgeRect background;  // (left, top + 1), width x (h - 2)
    EdgeRect hourLabel;   // (left, top) - (left + 20, bottom)
    EdgeRect label00;     // (left + 22, top) - (left + 37, mid)
    EdgeRect label30;     // (left + 22, mid) - (left + 37, bottom)
    EdgeRect hourLine;    // 2 pixels centred on the row's bottom edge
    EdgeRect halfLine;    // 1 pixel at mid, from left + 20
};
DayRowParts DayRowPartsFor(const EdgeRect& r);
// The text of hour row `row` on a 12-hour clock: "12", "1" .. "11", "12", "1" .. "11".
std::string DayHourText(int row);

// The date a meeting dated `date` gets when dropped on row `row`: same day,
// minute and second, hour `row`. Nothing when the date is not valid, the row
// is not an hour, or the hour would not change.
std::optional<OleDateTime> DayDropDate(const OleDateTime& date, int row);
// The picker's day and second with hour `hour` and minute `minute` (new meetings).
OleDateTime DayAddDate(const OleDateTime& picker, int hour, int minute);

}  // namespace krx

namespace krx {

// The hour row a day opens on: the first hour that holds a meeting, or 8:00
// when the day has none, so the working day shows rather than the night.
inline constexpr int kDayOpeningRow = 8;
int DayFirstRow(const DaySlotTable& table);
// The scroll offset that puts `row` at the top of a viewport `height` pixels
// high, as far as the rows reach.
int DayScrollForTopRow(int row, int viewportHeight);

}  // namespace krx
