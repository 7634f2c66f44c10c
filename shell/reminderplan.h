#pragma once
// When to remind of which meeting: plain functions over the store's index,
// with the time handed in, so the rules can be tried with any clock.
//
// Times are local wall-clock seconds (the meetings' dates are local times):
// seconds since 1970-01-01 00:00 of the calendar, without any time zone.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "storage/meetingindex.h"
#include "storage/oledate.h"

namespace krx {

using LocalSeconds = std::int64_t;

LocalSeconds LocalSecondsOf(const DateParts& parts);
// The start of an indexed meeting; nullopt when its date is not valid.
std::optional<LocalSeconds> StartOf(const IndexedMeeting& meeting);

// A meeting that has started this long ago is still reminded of when the
// check comes late (a machine waking from sleep).
inline constexpr LocalSeconds kLateGrace = 60;

// The (meeting, start) pairs already reminded of: one reminder per meeting
// and start time, so a meeting moved to another time reminds again.
class RemindedMeetings {
public:
    bool contains(const std::string& id, LocalSeconds start) const { return done_.contains({start, id}); }
    void add(const std::string& id, LocalSeconds start) { done_.insert({start, id}); }
    // Drops the pairs of meetings that started before `start`.
    void forgetBefore(LocalSeconds start);
    std::size_t size() const { return done_.size(); }

private:
    std::set<std::pair<LocalSeconds, std::string>> done_;
};

struct DueReminder {
    const MeetingRecord* record;
    LocalSeconds start;
};

struct ReminderPlan {
    std::vector<DueReminder> due;      // reminders whose time has come, earliest start first
    std::optional<LocalSeconds> next;  // when the next later reminder is due
};

// Meetings starting at or after `earliestStart` are reminded of `leadSeconds`
// before their start. One pass over `meetings`: the reminders due at `now`
// that were not given yet, and the time of the first one after `now`.
ReminderPlan PlanReminders(std::span<const IndexedMeeting> meetings, LocalSeconds now, LocalSeconds leadSeconds,
                           LocalSeconds earliestStart, const RemindedMeetings& reminded);

// Whether a meeting starting at `start` (before or after a change) can make
// a difference to the plan whose next reminder is at `next`: its reminder is
// due now, or comes no later than the next one. A meeting that started before
// `earliestStart`, or whose reminder lies beyond the next one, changes
// nothing, so a change that only touches such dates needs no new walk.
bool StartCanChangePlan(std::optional<LocalSeconds> start, LocalSeconds now, LocalSeconds leadSeconds,
                        LocalSeconds earliestStart, std::optional<LocalSeconds> next);

// The earliest start still reminded of at `now`: nothing that started before
// the program did (it was not running then), nor more than the grace ago.
inline LocalSeconds EarliestRemindedStart(LocalSeconds programStart, LocalSeconds now) {
    return std::max(programStart, now - kLateGrace);
}

}  // namespace krx
