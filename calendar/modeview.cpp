/*
 * Tests whether a change in the meeting store can affect a span of days, a month or one meeting.
 * The two date tests share AnyDateIn, which settles the kind of change first and applies the
 * caller's range test to the dates only when they matter.
 */
#include "calendar/modeview.h"

namespace krx {

namespace {

// The dates a notice carries; items written change no date the grids show.
template <typename InRange>
bool AnyDateIn(const StoreNotice& notice, InRange inRange) {
    switch (notice.change) {
    case StoreChange::Reloaded: return true;
    case StoreChange::ItemsWritten: return false;
    case StoreChange::Added:
    case StoreChange::Modified:
    case StoreChange::Deleted: break;
    }
    // A change that names no date at all could be anywhere.
    if (!notice.oldDate && !notice.newDate) return true;
    // Either date is enough: a meeting moved out of the range changes it as much as one moved in.
    return (notice.oldDate && inRange(*notice.oldDate)) || (notice.newDate && inRange(*notice.newDate));
}

}  // namespace

bool NoticeTouchesDays(const StoreNotice& notice, const OleDateTime& first, int days) {
    if (!first.isValid()) return true;
    // The range is half-open from midnight: 7 days from a Monday at 15:00 cover that Monday from
    // 00:00 up to, but not including, the next Monday at 00:00.
    const OleDateTime start = first.withTime(0, 0, 0);
    const OleDateTime end = start.addDays(days);
    return AnyDateIn(notice, [&](const OleDateTime& date) {
        return date.isValid() && start.compare(date) <= 0 && date.compare(end) < 0;
    });
}

bool NoticeTouchesMonth(const StoreNotice& notice, const OleDateTime& date) {
    if (!date.isValid()) return true;
    return AnyDateIn(notice, [&](const OleDateTime& d) {
        return d.isValid() && d.year() == date.year() && d.month() == date.month();
    });
}

bool NoticeTouchesMeeting(const StoreNotice& notice, const std::string& meetingId) {
    // Unlike the date tests, this one also answers true for written items when the id matches.
    return notice.change == StoreChange::Reloaded || (!meetingId.empty() && notice.meetingId == meetingId);
}

}  // namespace krx
