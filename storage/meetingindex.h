#pragma once
// A compact copy of what the calendar reads of every meeting: the calendar
// fields of its date and where its record lies, in a flat array in exactly
// the map's iteration order. Walking it touches one cache line per four
// meetings instead of one heap node per meeting, and each date is split into
// its fields once per change rather than once per refresh.
//
// The index follows the store's change notices. A notice only marks what it
// touched (the whole map, or one bucket); the next read brings those parts up
// to date from the map, so a notice is cheap and the order is always the
// map's own.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "meeting.h"
#include "meetingmap.h"
#include "storeobserver.h"

namespace krx {

// Year and month of a date as one comparable number. A date that is not
// valid has month and year -1 (as the date's getters say), so it matches only
// another such date.
constexpr std::int32_t MonthKey(int year, int month) { return year * 16 + month; }
inline constexpr std::int32_t kNoMonth = MonthKey(-1, -1);

struct IndexedMeeting {
    std::int32_t month = kNoMonth;  // MonthKey of the date
    std::uint8_t day = 0;           // 1..31; 0 when the date is not valid
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    const MeetingRecord* record = nullptr;  // the map's own record

    bool validDate() const { return day != 0; }
};

// The fields of `date` as the index keeps them.
IndexedMeeting IndexDate(const OleDateTime& date);

class MeetingIndex : public StoreObserver {
public:
    explicit MeetingIndex(const MeetingMap& map) : map_(map) {}
    MeetingIndex(const MeetingIndex&) = delete;
    MeetingIndex& operator=(const MeetingIndex&) = delete;

    // Marks what the change touched; nothing is read here.
    void StoreChanged(const StoreNotice& notice) override;

    // Every meeting in the map's iteration order, brought up to date first.
    // Valid until the next change of the map.
    std::span<const IndexedMeeting> entries() const;

private:
    void rebuildAll() const;
    void rebuildBucket(int bucket) const;

    const MeetingMap& map_;
    mutable std::vector<IndexedMeeting> entries_;
    // Bucket b's entries are [starts_[b], starts_[b + 1]).
    mutable std::array<std::size_t, MeetingMap::kBuckets + 1> starts_{};
    mutable bool wholeStale_ = true;
    mutable std::uint32_t staleBuckets_ = 0;  // bit b: bucket b
};

}  // namespace krx
