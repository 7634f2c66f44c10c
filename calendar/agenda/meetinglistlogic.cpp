#include "calendar/agenda/meetinglistlogic.h"

#include <algorithm>
#include <cmath>

#include "document/datetext.h"

namespace krx {

MeetingListItem MakeMeetingListItem(const MeetingRecord& record, DateTextCache& texts) {
    MeetingListItem item;
    item.id = record.id;
    item.title = record.title;
    item.when = texts.dateTime(record.date);
    item.venue = record.venue;
    item.date = record.date;
    item.iconIndex = record.iconIndex;
    return item;
}

bool InSameMonth(const OleDateTime& date, const OleDateTime& month) {
    return date.month() == month.month() && date.year() == month.year();
}

namespace {

// A row a standard sort may not move: its date is not valid or not a number.
bool Unordered(const OleDateTime& date) { return !date.isValid() || std::isnan(date.value()); }

// Sorts `rows` stably by `dateOf` among the places of the ordered rows; the
// unordered rows keep theirs.
template <class Row, class DateOf>
void SortAroundUnordered(std::vector<Row>& rows, DateOf dateOf) {
    std::vector<std::size_t> places;
    std::vector<Row> ordered;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (Unordered(dateOf(rows[i]))) continue;
        places.push_back(i);
        ordered.push_back(std::move(rows[i]));
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const Row& a, const Row& b) { return dateOf(a).compare(dateOf(b)) < 0; });
    for (std::size_t k = 0; k < places.size(); ++k) rows[places[k]] = std::move(ordered[k]);
}

}  // namespace

void SortByDate(std::vector<MeetingListItem>& rows) {
    SortAroundUnordered(rows, [](const MeetingListItem& row) -> const OleDateTime& { return row.date; });
}

std::vector<MeetingListItem> MonthRows(const MeetingIndex& index, const OleDateTime& month, DateTextCache& texts) {
    const auto p = month.parts();
    const std::int32_t key = p ? MonthKey(p->year, p->month) : kNoMonth;
    // The meetings are put in order first and the rows made after, so that
    // sorting moves pointers rather than rows.
    std::vector<const IndexedMeeting*> picked;
    for (const IndexedMeeting& e : index.entries()) {
        if (e.month != key) continue;
        picked.push_back(&e);
        __builtin_prefetch(&e.record->date);  // the sort reads it; the walk goes on meanwhile
    }
    SortAroundUnordered(picked, [](const IndexedMeeting* e) -> const OleDateTime& { return e->record->date; });
    std::vector<MeetingListItem> rows(picked.size());
    for (std::size_t i = 0; i < picked.size(); ++i) {
        // The records and their texts lie all over the heap: ask for the
        // ones a few rows ahead while this row is made.
        if (i + 8 < picked.size()) __builtin_prefetch(picked[i + 8]->record);
        if (i + 4 < picked.size()) {
            const MeetingRecord& ahead = *picked[i + 4]->record;
            __builtin_prefetch(ahead.id.data());
            __builtin_prefetch(ahead.title.data());
            __builtin_prefetch(ahead.venue.data());
        }
        const IndexedMeeting& e = *picked[i];
        const MeetingRecord& r = *e.record;
        MeetingListItem& item = rows[i];
        item.id = r.id;
        item.title = r.title;
        // The index has the date's fields already.
        item.when = e.validDate() ? texts.dateTime(e.month / 16, e.month % 16, e.day, e.hour, e.minute)
                                  : QStringLiteral(" ");
        item.venue = r.venue;
        item.date = r.date;
        item.iconIndex = r.iconIndex;
    }
    return rows;
}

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
