#pragma once
// The plain walks of the whole meeting map that the grids' index-based
// functions must agree with: the tests compare the two on many stores, and
// the benchmarks measure the grids beside them.
#include <string>

#include "calendar/month/monthgrid.h"
#include "calendar/week/weekslots.h"
#include "storage/meetingmap.h"

namespace krx {

MonthCounts CountMeetings(const MeetingMap& map, const MonthGrid& grid);
// The titles of the meetings on `day` in map order, joined by CR LF.
std::string MonthTipText(const MeetingMap& map, const OleDateTime& day);
// The meetings of the week of `date`, walked in the map's order.
WeekSlotTable BuildWeekSlotTable(const MeetingMap& map, const OleDateTime& date);

}  // namespace krx
