/*
 * Visits every meeting of the map for each answer and keeps those whose date falls in the asked
 * month grid, day or week.
 */
#include "tests/support/plainwalks.h"

namespace krx {

MonthCounts CountMeetings(const MeetingMap& map, const MonthGrid& grid) {
    MonthCounts counts{};
    map.forEach([&](std::string_view, const MeetingRecord& r) {
        // Cells are numbered row by row: row 2, column 3 is 2 * kMonthColumns + 3. A date without
        // a cell is not counted.
        if (const std::optional<MonthCell> c = CellOfDate(grid, r.date))
            ++counts[static_cast<std::size_t>(c->row * kMonthColumns + c->column)];
    });
    return counts;
}

std::string MonthTipText(const MeetingMap& map, const OleDateTime& day) {
    std::string text;
    map.forEach([&](std::string_view, const MeetingRecord& r) {
        if (r.date.sameDay(day)) text.append(r.title).append("\r\n");
    });
    // Drops the CR LF after the last title: "A\r\nB\r\n" becomes "A\r\nB".
    if (!text.empty()) text.resize(text.size() - 2);
    return text;
}

WeekSlotTable BuildWeekSlotTable(const MeetingMap& map, const OleDateTime& date) {
    WeekSlotTable table;
    const std::optional<OleDateTime> sunday = WeekStart(date);
    // Without a week start the table stays empty.
    if (!sunday) return table;
    map.forEach([&](std::string_view, const MeetingRecord& record) {
        if (const std::optional<WeekPlace> place = PlaceInWeek(*sunday, record.date))
            table.add(place->hour, place->day, record.id);
    });
    return table;
}

}  // namespace krx
