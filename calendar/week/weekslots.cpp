/*
 * Sorts the meetings of one week into a fixed grid of 24 hours by 7 days with eight slots per
 * cell, and answers questions about that grid. BuildWeekSlotTable finds the Sunday with WeekStart,
 * filters the index down to that week and hands each match to add, which fills the slots and then
 * the overflow. The three arrays share one cell order, hour * 7 + day, so the lookups reach the
 * same cell in each of them.
 */
#include "calendar/week/weekslots.h"

#include <cmath>
#include <utility>

#include "calendar/shared/calendardays.h"

namespace krx {

std::optional<OleDateTime> WeekStart(const OleDateTime& date) {
    const std::optional<DateParts> p = date.parts();
    if (!p) return std::nullopt;
    const OleDateTime day = OleDateTime::FromParts(p->year, p->month, p->day);
    if (!day.isValid()) return std::nullopt;
    // dayOfWeek counts Sunday as 1, so a Wednesday (4) steps back three days and a Sunday stays
    // where it is.
    const OleDateTime sunday = day.addDays(-(day.dayOfWeek() - 1));
    if (!sunday.isValid()) return std::nullopt;
    return sunday;
}

void WeekSlotTable::clear() {
    for (auto& s : slots_) s.clear();
    counts_.fill(0);
    for (auto& o : overflow_) o.clear();
}

bool WeekSlotTable::add(int hour, int day, std::string id) {
    if (!validCell(hour, day)) return false;
    // n is a reference into counts_, so the increment after the store is what makes the new slot
    // visible to count and locate.
    std::uint8_t& n = counts_[cellIndex(hour, day)];
    if (n >= kWeekSlotsPerCell) {
        overflow_[cellIndex(hour, day)].push_back(std::move(id));
        return false;
    }
    // Hour 9, day 3 is cell 66; with two meetings already there the id goes to 66 * 8 + 2 = 530.
    slots_[cellIndex(hour, day) * kWeekSlotsPerCell + n] = std::move(id);
    ++n;
    return true;
}

const std::string* WeekSlotTable::find(int slotNumber) const {
    // 932 splits into hour 9, day 3, index 2. The sign needs its own test: -5 gives hour 0 and day
    // 0, which validCell accepts.
    const int hour = slotNumber / 100, day = slotNumber / 10 % 10, index = slotNumber % 10;
    if (slotNumber < 0 || !validCell(hour, day) || index >= kWeekSlotsPerCell) return nullptr;
    const std::string& id = slots_[cellIndex(hour, day) * kWeekSlotsPerCell + index];
    return id.empty() ? nullptr : &id;
}

int WeekSlotTable::count(int hour, int day) const {
    return validCell(hour, day) ? counts_[cellIndex(hour, day)] : 0;
}

const std::vector<std::string>& WeekSlotTable::overflow(int hour, int day) const {
    // A shared empty vector, so that a cell outside the week can still return a reference that
    // stays valid.
    static const std::vector<std::string> none;
    return validCell(hour, day) ? overflow_[cellIndex(hour, day)] : none;
}

std::optional<WeekSlotTable::Ref> WeekSlotTable::locate(const std::string& id) const {
    if (id.empty()) return std::nullopt;
    for (int cell = 0; cell < kWeekRows * kWeekDays; ++cell) {
        const int n = counts_[static_cast<std::size_t>(cell)];
        for (int k = 0; k < n; ++k)
            if (slots_[static_cast<std::size_t>(cell * kWeekSlotsPerCell + k)] == id) return Ref{cell / kWeekDays, cell % kWeekDays, k};
        const std::vector<std::string>& more = overflow_[static_cast<std::size_t>(cell)];
        for (std::size_t i = 0; i < more.size(); ++i)
            if (more[i] == id) return Ref{cell / kWeekDays, cell % kWeekDays, n + static_cast<int>(i)};
    }
    return std::nullopt;
}

std::optional<WeekPlace> PlaceInWeek(const OleDateTime& sunday, const OleDateTime& date) {
    // NaN fails both comparisons of the range test below and would get through to lround, so it is
    // turned away here.
    if (!date.isValid() || std::isnan(date.value())) return std::nullopt;
    // Cheap rejection before the calendar fields: the whole-day part of a date
    // value (toward zero, also for dates before 1900) is its day, or the day
    // before when the time rounds up to midnight.
    const double whole = std::trunc(date.value());
    if (whole < sunday.value() - 1 || whole > sunday.value() + kWeekDays + 1) return std::nullopt;
    const std::optional<DateParts> p = date.parts();
    if (!p) return std::nullopt;
    // Whole days from the Sunday counted on the calendar fields: a time that
    // rounds up to the next midnight belongs to the day it rounds to, and
    // dates before 1900 need no rule of their own.
    const OleDateTime day = OleDateTime::FromParts(p->year, p->month, p->day);
    const long days = std::lround(day.value() - sunday.value());
    // The range test above is a day or more too wide at both ends; this one decides exactly.
    if (days < 0 || days >= kWeekDays) return std::nullopt;
    return WeekPlace{p->hour, static_cast<int>(days)};
}

WeekSlotTable BuildWeekSlotTable(const MeetingIndex& index, const OleDateTime& date) {
    WeekSlotTable table;
    const std::optional<OleDateTime> sunday = WeekStart(date);
    if (!sunday) return table;
    const std::optional<DateParts> s = sunday->parts();
    const std::optional<DateParts> e = sunday->addDays(kWeekDays - 1).parts();
    if (!s) return table;
    const std::int64_t start = DayOrdinal(s->year, s->month, s->day);
    // A week touches at most two months, as 29 December to 4 January does, so comparing month keys
    // skips most other meetings before any day arithmetic.
    const std::int32_t first = MonthKey(s->year, s->month), last = e ? MonthKey(e->year, e->month) : first;
    for (const IndexedMeeting& m : index.entries()) {
        if (!m.validDate() || m.month < first || m.month > last) continue;
        const std::int64_t days = DayOrdinal(m) - start;
        if (days >= 0 && days < kWeekDays) table.add(m.hour, static_cast<int>(days), m.record->id);
    }
    return table;
}

}  // namespace krx
