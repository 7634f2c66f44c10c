/*
 * Sorts one day's meetings into numbered hour slots and works out where rows and boxes lie and
 * what a point hits. BuildDaySlotTable makes the table; after that, rectangles are computed afresh
 * from the row, column width, scroll offset and the hour's box count, with nothing cached.
 * Painting and hit testing must take that count from the same table, since it decides the width
 * and line of a box.
 */
#include "calendar/day/daygeometry.h"

#include <algorithm>
#include <utility>

namespace krx {

void DaySlotTable::clear() {
    for (auto& s : slots_) s.reset();
}

// Filling stops at index 7, so slot numbers ending in 8 or 9 stay empty: hour 9 uses 90 to 97.
// `slot` is moved from only when a free cell is found.
bool DaySlotTable::add(int hour, DaySlot slot) {
    if (hour < 0 || hour >= kDayRows) return false;
    for (int k = 0; k < kDaySlotsPerHour; ++k) {
        auto& cell = slots_[SlotNumber(hour, k)];
        if (!cell) {
            cell = std::move(slot);
            return true;
        }
    }
    return false;
}

// The pointer leads into the table itself, so it must not be kept across clear() or a rebuild.
const DaySlot* DaySlotTable::find(int slotNumber) const {
    if (slotNumber < 0 || slotNumber >= static_cast<int>(slots_.size())) return nullptr;
    const auto& cell = slots_[slotNumber];
    return cell ? &*cell : nullptr;
}

int DaySlotTable::count(int hour) const {
    if (hour < 0 || hour >= kDayRows) return 0;
    int n = 0;
    for (int k = 0; k < kDaySlotsPerHour; ++k)
        if (slots_[SlotNumber(hour, k)]) ++n;
    return n;
}

DaySlotTable BuildDaySlotTable(const MeetingIndex& index, const OleDateTime& day) {
    DaySlotTable table;
    const auto p = day.parts();
    if (!p) return table;  // an invalid day has no meetings
    const std::int32_t month = MonthKey(p->year, p->month);
    for (const IndexedMeeting& e : index.entries()) {
        if (e.month != month || e.day != p->day) continue;
        table.add(e.hour, DaySlot{e.record->id, e.record->title});
    }
    return table;
}

EdgeRect DayRowBounds(int row, int columnWidth, int scrollY) {
    return kDayHourRows.bounds(row, columnWidth, scrollY);
}

int DayRowAt(int x, int y, int columnWidth, int scrollY) {
    if (x < 0 || x >= columnWidth) return -1;
    return kDayHourRows.at(y, scrollY);
}

DayRowLayout LayoutDayRow(const EdgeRect& r, int n) {
    DayRowLayout l;
    l.h = r.height();
    l.mid = r.top + l.h / 2;
    // An odd count gives the upper line one box more than the lower: three boxes make two columns.
    l.cols = (n + 1) / 2;
    l.width = l.cols > 0 ? (r.width() - kDayBoxLeft) / l.cols : 0;
    return l;
}

// For a row from y = 96 to 144, 335 wide, with three boxes, cols is 2 and each box is 150 wide.
// Box 1 spans x 185 to 335 and y 95 to 119 on the upper line; box 2 starts the lower line at x =
// 35, y 121 to 144.
EdgeRect DayBoxRect(const EdgeRect& r, int n, int j) {
    const DayRowLayout l = LayoutDayRow(r, n);
    EdgeRect box;
    if (j < l.cols) {
        box.top = r.top - 1;
        box.bottom = r.top - 1 + l.h / 2;
        box.left = kDayBoxLeft + j * l.width;
    } else {
        box.top = l.mid + 1;
        box.bottom = r.bottom;
        box.left = kDayBoxLeft + (j - l.cols) * l.width;
    }
    box.right = box.left + l.width;
    return box;
}

DayHit HitTestDay(const DaySlotTable& table, int x, int y, int columnWidth, int scrollY) {
    DayHit hit;
    hit.row = DayRowAt(x, y, columnWidth, scrollY);
    if (hit.row < 0) return hit;
    const EdgeRect r = DayRowBounds(hit.row, columnWidth, scrollY);
    const int n = table.count(hit.row);
    const DayRowLayout l = LayoutDayRow(r, n);
    // Set before the box checks, so a point on no box still tells the caller which half hour it is
    // in.
    hit.lowerHalf = y >= l.mid;
    if (n == 0 || x < kDayBoxLeft || l.width <= 0) return hit;
    int c = (x - kDayBoxLeft) / l.width;
    // The few pixels left over right of the last box of a line belong to no
    // box; without this check a point there would name a box of the other line.
    if (c >= l.cols) return hit;
    // In a row with top 96, width 335 and three boxes, the point (200, 130) gives c = 165 / 150 =
    // 1, then 3. No slot has that index, so the hit keeps its row but names no meeting.
    if (y > l.mid) c += l.cols;
    if (c >= kDaySlotsPerHour) return hit;
    const DaySlot* slot = table.find(DaySlotTable::SlotNumber(hit.row, c));
    if (!slot) return hit;
    hit.slot = c;
    hit.meeting = slot;
    hit.box = DayBoxRect(r, n, c);
    hit.onPicture = x - hit.box.left < kDayPictureWidth;
    return hit;
}

DayRowColours DayRowColoursFor(int row, bool selected) {
    const bool business = row >= 8 && row <= 16;
    DayRowColours c;
    c.line = business ? qRgb(130, 175, 85) : qRgb(170, 159, 155);
    if (selected) {
        c.text = qRgb(255, 255, 255);
        c.background = qRgb(50, 114, 72);
    } else {
        c.text = qRgb(0, 0, 0);
        c.background = business ? qRgb(220, 237, 204) : qRgb(245, 245, 245);
    }
    return c;
}

DayRowParts DayRowPartsFor(const EdgeRect& r) {
    const int h = r.height();
    const int mid = r.top + h / 2;
    DayRowParts p;
    p.background = {r.left, r.top + 1, r.right, r.top + 1 + h - 2};
    p.hourLabel = {r.left, r.top, r.left + 20, r.bottom};
    p.label00 = {r.left + 22, r.top, r.left + 37, mid};
    p.label30 = {r.left + 22, mid, r.left + 37, r.bottom};
    // A 2-pixel pen on the bottom edge covers the pixel row above it and the
    // edge itself (the next row's top, which its background leaves free).
    p.hourLine = {r.left, r.bottom - 1, r.right, r.bottom + 1};
    p.halfLine = {r.left + 20, mid, r.right, mid + 1};
    return p;
}

std::string DayHourText(int row) {
    const int h = row % 12;
    return std::to_string(h == 0 ? 12 : h);
}

std::optional<OleDateTime> DayDropDate(const OleDateTime& date, int row) {
    if (row < 0 || row >= kDayRows || !date.isValid()) return std::nullopt;
    // A drop in the meeting's own hour is no move, so the caller has nothing to write.
    if (date.hour() == row) return std::nullopt;
    const OleDateTime moved = date.withHour(row);
    if (!moved.isValid()) return std::nullopt;
    return moved;
}

OleDateTime DayAddDate(const OleDateTime& picker, int hour, int minute) {
    return picker.withTime(hour, minute, picker.second());
}

}  // namespace krx

namespace krx {

int DayFirstRow(const DaySlotTable& table) {
    for (int hour = 0; hour < kDayRows; ++hour)
        if (table.count(hour) > 0) return hour;
    return kDayOpeningRow;
}

int DayScrollForTopRow(int row, int viewportHeight) {
    // The rows are 1152 pixels high, so a 500-pixel viewport scrolls to 652 at most: row 8 gives
    // 384, row 20 gives 652 instead of 960. The max keeps the upper bound from going below 0,
    // which std::clamp does not allow.
    const int most = std::max(0, kDayRows * kDayRowHeight - viewportHeight);
    return std::clamp(row * kDayRowHeight, 0, most);
}

}  // namespace krx
