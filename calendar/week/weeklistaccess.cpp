// Week mode for screen readers: each cell is named by its day, hour and
// number of meetings, each meeting by its title, time, venue and day; the
// keyboard's item is the meeting it is on, or its cell.
#include "calendar/shared/calendarhost.h"
#include "calendar/week/weeklistctrl.h"
#include "document/datetext.h"

namespace krx {
namespace {
// Item indices below this are cells; index kCells + i is entry i of meetingPlaces().
constexpr int kCells = kWeekRows * kWeekDays;
QString HourText(int hour) {
    // Hours 0 and 12 both read as 12: 0 gives "12 AM", 13 gives "1 PM".
    const int h = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1 %2").arg(h).arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}
}  // namespace

// The order built here (hour, then day, then place in the cell) numbers the meeting items, so
// names, rectangles and the current item must all use it. focusStops() is at least 1 even for an
// empty cell, hence the test for an empty id. The list is rebuilt on each call, so an index holds
// only until the table changes.
std::vector<CWeekListCtrl::MeetingPlace> CWeekListCtrl::meetingPlaces() const {
    std::vector<MeetingPlace> places;
    for (int hour = 0; hour < kWeekRows; ++hour)
        for (int day = 0; day < kWeekDays; ++day)
            for (int i = 0; i < focusStops(hour, day); ++i)
                if (!meetingAt(hour, day, i).empty()) places.push_back({hour, day, i});
    return places;
}

QString CWeekListCtrl::accessibleName() const {
    const std::optional<OleDateTime> sunday = WeekStart(shownDate_);
    return sunday ? QStringLiteral("Week of %1").arg(SpokenDay(*sunday)) : QStringLiteral("Week");
}

int CWeekListCtrl::accessibleItemCount() const { return kCells + static_cast<int>(meetingPlaces().size()); }

QString CWeekListCtrl::accessibleItemName(int index) const {
    const std::optional<OleDateTime> sunday = WeekStart(shownDate_);
    if (index < 0 || !sunday) return {};
    if (index < kCells) {
        // Row-major: index 58 is hour 8, day 2, since 8 * 7 + 2 = 58.
        const int hour = index / kWeekDays, day = index % kWeekDays;
        // Meetings without a box are held apart in the overflow, so both parts are added.
        const int count = table_.count(hour, day) + static_cast<int>(table_.overflow(hour, day).size());
        return QStringLiteral("%1, %2, %3").arg(SpokenDay(sunday->addDays(day)), HourText(hour), MeetingCountText(count));
    }
    const auto places = meetingPlaces();
    const std::size_t i = static_cast<std::size_t>(index - kCells);
    if (i >= places.size() || !host_) return {};
    const MeetingRecord record = host_->meetings().Lookup(meetingAt(places[i].hour, places[i].day, places[i].index));
    return MeetingSpokenName(record) + QStringLiteral(", ") + SpokenDay(sunday->addDays(places[i].day));
}

QAccessible::Role CWeekListCtrl::accessibleItemRole(int index) const {
    return index < kCells ? QAccessible::Cell : QAccessible::ListItem;
}

QRect CWeekListCtrl::itemRect(int index) const {
    if (index < 0) return {};
    WeekCell cell;
    if (index < kCells) {
        // Column 0 holds the hour labels, so day 0 is column 1.
        cell = {index / kWeekDays, index % kWeekDays + 1};
    } else {
        const auto places = meetingPlaces();
        const std::size_t i = static_cast<std::size_t>(index - kCells);
        if (i >= places.size()) return {};
        // A meeting reports its whole cell, which also works for one that has no box.
        cell = {places[i].hour, places[i].day + 1};
    }
    return cellRect(cell).rect();
}

int CWeekListCtrl::accessibleCurrentItem() const {
    const std::string id = meetingAt(focusRow_, focusDay_, focusIndex_);
    if (!id.empty()) {
        const auto places = meetingPlaces();
        for (std::size_t i = 0; i < places.size(); ++i)
            if (places[i].hour == focusRow_ && places[i].day == focusDay_ && places[i].index == focusIndex_)
                return kCells + static_cast<int>(i);
    }
    // With no meeting under the focus the cell itself is current: row 8, day 0 gives 56.
    return focusRow_ * kWeekDays + focusDay_;
}

}  // namespace krx
