// Month mode for screen readers: each of the 42 days is a cell named by its
// date and its number of meetings.
#include "calendar/month/monthlistctrl.h"
#include "document/datetext.h"

namespace krx {

QString CMonthListCtrl::accessibleName() const {
    // The month is taken from the focused day rather than from grid_, so a focus date that gives
    // no valid calendar date falls back to the bare name.
    const QDate month = ToQDateTime(focusDate_).date();
    if (!month.isValid()) return QStringLiteral("Month");
    return QStringLiteral("Month, %1 %2").arg(QLocale::system().standaloneMonthName(month.month()),
                                              QString::number(month.year()));
}

int CMonthListCtrl::accessibleItemCount() const { return grid_ ? kMonthCells : 0; }

QString CMonthListCtrl::accessibleItemName(int index) const {
    if (!grid_ || index < 0 || index >= kMonthCells) return {};
    // Items run row by row, the same order counts_ is stored in: index 9 is row 1, column 2.
    const MonthCell cell{index / kMonthColumns, index % kMonthColumns};
    return SpokenDay(CellDate(*grid_, cell)) + QStringLiteral(", ") +
           MeetingCountText(counts_[static_cast<std::size_t>(index)]);
}

QRect CMonthListCtrl::itemRect(int index) const {
    if (!grid_ || index < 0 || index >= kMonthCells) return {};
    const MonthCell cell{index / kMonthColumns, index % kMonthColumns};
    return MonthCellRect(cell, columnWidth_, rowHeight_, scrollValue()).rect();
}

// The inverse of the split in accessibleItemName: row 1, column 2 gives 9. It is worked out from
// focusDate_ on each call, and is -1 without a grid or when that date lies outside the 42 days.
int CMonthListCtrl::accessibleCurrentItem() const {
    if (!grid_) return -1;
    const std::optional<MonthCell> cell = CellOfDate(*grid_, focusDate_);
    return cell ? cell->row * kMonthColumns + cell->column : -1;
}

}  // namespace krx
