#pragma once
// Which meetings of a week sit in which hour cell of which day. Plain C++ so
// that the benchmarks can build it without widgets.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/meetingindex.h"
#include "storage/meetingmap.h"
#include "storage/oledate.h"

namespace krx {

inline constexpr int kWeekRows = 24;  // hours
inline constexpr int kWeekDays = 7;   // Sunday .. Saturday
inline constexpr int kWeekSlotsPerCell = 8;

// The Sunday of the week of `date` at 00:00:00; nothing for a date without
// valid calendar fields.
std::optional<OleDateTime> WeekStart(const OleDateTime& date);

// Slot number = hour x 100 + day x 10 + slot index (0..7). The slots of a
// cell are filled from 0 without gaps, which the box placement relies on.
// Meetings beyond the eighth of a cell are kept aside, in map order, so the
// grid can show that they exist.
class WeekSlotTable {
public:
    static constexpr int SlotNumber(int hour, int day, int index) { return hour * 100 + day * 10 + index; }

    void clear();
    // Puts `id` at the first free slot of the cell; when all eight are taken
    // it joins the cell's overflow and false is returned. Nothing is stored
    // for a cell outside the week.
    bool add(int hour, int day, std::string id);
    // The id in slot `slotNumber`, nullptr when the slot is empty.
    const std::string* find(int slotNumber) const;
    int count(int hour, int day) const;
    // The meetings of the cell that have no slot, in map order.
    const std::vector<std::string>& overflow(int hour, int day) const;

    // Where a meeting is: its cell and its index there (the slots 0..7, then
    // the cell's overflow); nothing when it is not in the table.
    struct Ref {
        int hour = 0, day = 0, index = 0;
        bool operator==(const Ref&) const = default;
    };
    std::optional<Ref> locate(const std::string& id) const;

private:
    static bool validCell(int hour, int day) { return hour >= 0 && hour < kWeekRows && day >= 0 && day < kWeekDays; }
    static int cellIndex(int hour, int day) { return hour * kWeekDays + day; }

    std::array<std::string, kWeekRows * kWeekDays * kWeekSlotsPerCell> slots_;  // empty: free
    std::array<std::uint8_t, kWeekRows * kWeekDays> counts_{};
    std::array<std::vector<std::string>, kWeekRows * kWeekDays> overflow_;
};

// Where a date falls in the week starting at `sunday` (a Sunday at 00:00:00):
// its hour and day index, by calendar fields. Nothing outside the week.
struct WeekPlace {
    int hour = 0, day = 0;
    bool operator==(const WeekPlace&) const = default;
};
std::optional<WeekPlace> PlaceInWeek(const OleDateTime& sunday, const OleDateTime& date);

// The meetings of the week of `date`, from the store's index in the map's
// order (what the grid uses).
WeekSlotTable BuildWeekSlotTable(const MeetingIndex& index, const OleDateTime& date);

}  // namespace krx
