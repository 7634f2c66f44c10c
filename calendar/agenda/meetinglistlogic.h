#pragma once
// The agenda list without a window: which meetings a month shows, their
// order, and where each part of a row is drawn.
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/edgerect.h"
#include "controls/fixedrows.h"
#include "storage/meetingindex.h"
#include "storage/oledate.h"

namespace krx {

class DateTextCache;

// What one row of the agenda list shows.
struct MeetingListItem {
    std::string id;
    std::string title;
    QString when;  // short date, one blank, short time
    std::string venue;
    OleDateTime date;
    std::int32_t iconIndex = 0;
};

MeetingListItem MakeMeetingListItem(const MeetingRecord& record, DateTextCache& texts);

// True when `date` falls in the month and year of `month`. Like the month and
// year getters, an invalid date has month and year -1, so it matches only
// another invalid date.
bool InSameMonth(const OleDateTime& date, const OleDateTime& month);

// Ascending date order. Rows whose date is invalid (or whose value is not a
// number) count as equal to every other row, which is no ordering a standard
// sort may be given; so they stay exactly where they are and the other rows
// are sorted (stably) among the places those rows occupied.
void SortByDate(std::vector<MeetingListItem>& rows);

// The rows for the month of `month`: the map's meetings of that month, in
// map order, then sorted by date (as SortByDate would).
std::vector<MeetingListItem> MonthRows(const MeetingIndex& index, const OleDateTime& month, DateTextCache& texts);

// Row geometry, in edge coordinates.

inline constexpr int kMeetingRowHeight = 45;  // the height of a meeting icon

struct MeetingRowLayout {
    EdgeRect background;  // selection or white fill; the bottom pixel row is left to the separator
    EdgeRect title;
    EdgeRect when;
    EdgeRect venue;
    QPoint separatorFrom, separatorTo;  // a 1-pixel line, both ends included
    QPoint icon;                        // top-left corner of the meeting icon
};

// `row` is the bounds of the row's only column in client coordinates. The
// text lines start at fixed client x positions (6, 40, 44).
MeetingRowLayout LayoutMeetingRow(const EdgeRect& row);

// The list scrolls by whole rows: `topIndex` is the row shown at the top.
// Bounds of row `index` for a column `columnWidth` wide.
EdgeRect MeetingRowBounds(int index, int columnWidth, int topIndex);

// The row under client y, or -1 on empty space.
int MeetingRowAt(int y, int topIndex, int rowCount);

// Whole rows that fit a client `height` (at least one), and the largest top
// row, which brings the last row fully into view.
int MeetingRowsPerPage(int height);
int MeetingMaxTopIndex(int rowCount, int height);

// Where the empty-month picture goes and which point of it lands there.
inline constexpr QPoint kEmptyPictureAt{60, 60};
inline constexpr QPoint kEmptyPictureFrom{0, 1};

}  // namespace krx
