/*
 * Turns calendar dates into local seconds and compares those to decide which reminders are due and
 * when the next one falls. PlanReminders makes the full pass over the index, while
 * StartCanChangePlan answers from a single start whether such a pass could come out differently.
 * Both derive the due time as start minus lead and drop starts before the earliest allowed one, so
 * the two must be changed together.
 */
#include "shell/reminderplan.h"

#include <algorithm>

namespace krx {
namespace {

// Days from 1970-01-01 in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, which puts the leap day last: January and February belong to the
    // year before. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
    // 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

LocalSeconds Seconds(std::int64_t days, int hour, int minute, int second) {
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace

LocalSeconds LocalSecondsOf(const DateParts& p) {
    return Seconds(DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)), p.hour,
                   p.minute, p.second);
}

std::optional<LocalSeconds> StartOf(const IndexedMeeting& m) {
    if (!m.validDate()) return std::nullopt;
    // The index packs year and month as year * 16 + month: 32389 is 2024 and 5.
    const int year = m.month / 16;
    const int month = m.month % 16;
    return Seconds(DaysFromCivil(year, static_cast<unsigned>(month), m.day), m.hour, m.minute, m.second);
}

void RemindedMeetings::forgetBefore(LocalSeconds start) {
    // An empty id sorts before any other, so pairs starting exactly at `start` are kept.
    done_.erase(done_.begin(), done_.lower_bound({start, std::string()}));
}

ReminderPlan PlanReminders(std::span<const IndexedMeeting> meetings, LocalSeconds now, LocalSeconds leadSeconds,
                           LocalSeconds earliestStart, const RemindedMeetings& reminded) {
    ReminderPlan plan;
    for (const IndexedMeeting& m : meetings) {
        const std::optional<LocalSeconds> start = StartOf(m);
        // The date is tested first, because the later comparison dereferences `start`.
        if (!start || *start < earliestStart || !m.record) continue;
        const LocalSeconds due = *start - leadSeconds;
        // A reminder due exactly now counts as due, so `next` is always later than `now`. With a
        // start of 36000 and a lead of 600, it is due from 35400 on.
        if (due <= now) {
            if (!reminded.contains(m.record->id, *start)) plan.due.push_back({m.record, *start});
        } else if ((!plan.next || due < *plan.next) && !reminded.contains(m.record->id, *start)) {
            plan.next = due;
        }
    }
    // The id breaks ties, so meetings with the same start come in an order independent of the
    // index.
    std::sort(plan.due.begin(), plan.due.end(), [](const DueReminder& a, const DueReminder& b) {
        return a.start != b.start ? a.start < b.start : a.record->id < b.record->id;
    });
    return plan;
}

bool StartCanChangePlan(std::optional<LocalSeconds> start, LocalSeconds now, LocalSeconds leadSeconds,
                        LocalSeconds earliestStart, std::optional<LocalSeconds> next) {
    if (!start || *start < earliestStart) return false;
    const LocalSeconds due = *start - leadSeconds;
    // Equality matters: moving or deleting the meeting that set `next` has due == *next, and the
    // plan must then be made again.
    return due <= now || !next || due <= *next;
}

}  // namespace krx
