/*
 * Turns meeting records into the rows of a month's list and works out where those rows lie on
 * screen. MonthRows filters the map by month, converts the matches and sorts them by date. The
 * geometry functions rest on one fixed row height and take the scroll position as the index of the
 * top row, which they turn into pixels.
 */
#include "calendar/meetinglistlogic.h"

#include <algorithm>
#include <cmath>

#include "controls/qtdate.h"

namespace krx {

MeetingListItem MakeMeetingListItem(const MeetingRecord& record) {
    MeetingListItem item;
    item.id = record.id;
    item.title = record.title;
    item.when = ShortDateText(record.date) + QLatin1Char(' ') + ShortTimeText(record.date);
    item.venue = record.venue;
    item.date = record.date;
    item.iconIndex = record.iconIndex;
    return item;
}

bool InSameMonth(const OleDateTime& date, const OleDateTime& month) {
    return date.month() == month.month() && date.year() == month.year();
}

// Rows without a usable date keep their places, and the others are sorted among the remaining
// ones: days 5, invalid, 3 become 3, invalid, 5. Equal dates keep their order.
void SortByDate(std::vector<MeetingListItem>& rows) {
    std::vector<std::size_t> places;
    std::vector<MeetingListItem> valid;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // stable_sort needs a consistent ordering, which NaN would break, so such rows never reach
        // the comparison.
        if (!rows[i].date.isValid() || std::isnan(rows[i].date.value())) continue;
        places.push_back(i);
        valid.push_back(std::move(rows[i]));
    }
    std::stable_sort(valid.begin(), valid.end(), [](const MeetingListItem& a, const MeetingListItem& b) {
        return a.date.compare(b.date) < 0;
    });
    // Each slot in places was moved from above, so this must refill them all; places and valid
    // have the same length.
    for (std::size_t k = 0; k < places.size(); ++k) rows[places[k]] = std::move(valid[k]);
}

std::vector<MeetingListItem> MonthRows(const MeetingMap& map, const OleDateTime& month) {
    std::vector<MeetingListItem> rows;
    map.forEach([&](const std::string&, const MeetingRecord& record) {
        if (InSameMonth(record.date, month)) rows.push_back(MakeMeetingListItem(record));
    });
    SortByDate(rows);
    return rows;
}

// Each text gets a third of the height plus the division's remainder, so neighbours can overlap
// slightly. For a row from 0 to 50 the band is 16: title 0 to 18, when 16 to 34, venue 32 to 50.
MeetingRowLayout LayoutMeetingRow(const EdgeRect& r) {
    const int h = r.bottom - r.top;
    const int band = h / 3;
    MeetingRowLayout l;
    // The fill reaches past the column so nothing of the platform's own row
    // drawing can show at its right end.
    l.background = {r.left, r.top, r.left + (r.right - r.left + 100), r.top + (h - 1)};
    l.title = {6, r.top, r.right, r.bottom - 2 * band};
    l.when = {40, r.top + band, r.right, r.bottom - band};
    l.venue = {44, r.top + 2 * band, r.right, r.bottom};
    l.separatorFrom = {r.left, r.bottom - 1};
    l.separatorTo = {r.right + 49, r.bottom - 1};  // a line to right + 50, end excluded
    l.icon = {r.left, r.top + band};
    return l;
}

EdgeRect MeetingRowBounds(int index, int columnWidth, int topIndex) {
    return FixedRows{kMeetingRowHeight, index + 1}.bounds(index, columnWidth, topIndex * kMeetingRowHeight);
}

int MeetingRowAt(int y, int topIndex, int rowCount) {
    if (y < 0) return -1;  // above the client area, not a row scrolled off
    return FixedRows{kMeetingRowHeight, rowCount}.at(y, topIndex * kMeetingRowHeight);
}

int MeetingRowsPerPage(int height) { return FixedRows{kMeetingRowHeight, 0}.wholeRowsIn(height); }

int MeetingMaxTopIndex(int rowCount, int height) { return FixedRows{kMeetingRowHeight, rowCount}.maxTopIndex(height); }

}  // namespace krx
