#pragma once
// Whole days between calendar dates without going through the date type: the
// grids place the index's date fields with it.
#include <cstdint>

#include "storage/meetingindex.h"

namespace krx {

// Days from 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t DayOrdinal(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

// The day ordinal of an index entry with a valid date.
constexpr std::int64_t DayOrdinal(const IndexedMeeting& e) { return DayOrdinal(e.month / 16, e.month % 16, e.day); }

}  // namespace krx
