/*
 * Keeps a flat array of meeting entries in step with the map. Notices only set marks; entries()
 * then rebuilds the whole array or just the marked buckets, each a contiguous run bounded by
 * starts_. entries() is const but writes the mutable members, so two threads must not call it at
 * the same time.
 */
#include "storage/meetingindex.h"

#include <algorithm>

namespace krx {

IndexedMeeting IndexDate(const OleDateTime& date) {
    IndexedMeeting e;
    // Without valid parts the defaults stay, and day 0 is what validDate() tests.
    if (const auto p = date.parts()) {
        e.month = MonthKey(p->year, p->month);
        e.day = static_cast<std::uint8_t>(p->day);
        e.hour = static_cast<std::uint8_t>(p->hour);
        e.minute = static_cast<std::uint8_t>(p->minute);
        e.second = static_cast<std::uint8_t>(p->second);
    }
    return e;
}

namespace {

IndexedMeeting Entry(const MeetingRecord& record) {
    IndexedMeeting e = IndexDate(record.date);
    e.record = &record;
    return e;
}

}  // namespace

void MeetingIndex::StoreChanged(const StoreNotice& notice) {
    switch (notice.change) {
    case StoreChange::Reloaded: wholeStale_ = true; break;
    case StoreChange::Added:
    case StoreChange::Modified:
    case StoreChange::Deleted: staleBuckets_ |= 1u << MeetingMap::Bucket(notice.meetingId); break;
    case StoreChange::ItemsWritten: break;  // the map is unchanged
    }
}

std::span<const IndexedMeeting> MeetingIndex::entries() const {
    if (wholeStale_) {
        rebuildAll();
    } else {
        // Ends after the last marked bucket: with bits 1 and 3 set, it rebuilds those two and
        // stops at 4.
        for (int b = 0; staleBuckets_ != 0; ++b) {
            if (staleBuckets_ & (1u << b)) rebuildBucket(b);
            staleBuckets_ &= ~(1u << b);
        }
    }
    return entries_;
}

void MeetingIndex::rebuildAll() const {
    entries_.clear();
    entries_.reserve(map_.size());
    for (int b = 0; b < MeetingMap::kBuckets; ++b) {
        starts_[b] = entries_.size();
        map_.forEachInBucket(b, [&](std::string_view, const MeetingRecord& r) { entries_.push_back(Entry(r)); });
    }
    starts_[MeetingMap::kBuckets] = entries_.size();
    wholeStale_ = false;
    staleBuckets_ = 0;
}

// One bucket read again from its chain: the old entries are not looked at,
// as their records may be gone.
void MeetingIndex::rebuildBucket(int bucket) const {
    std::vector<IndexedMeeting> fresh;
    map_.forEachInBucket(bucket, [&](std::string_view, const MeetingRecord& r) { fresh.push_back(Entry(r)); });
    const auto begin = entries_.begin() + static_cast<std::ptrdiff_t>(starts_[bucket]);
    const auto end = entries_.begin() + static_cast<std::ptrdiff_t>(starts_[bucket + 1]);
    const std::size_t oldSize = starts_[bucket + 1] - starts_[bucket];
    // With an unchanged count the run is overwritten in place, and the later starts stay right.
    if (fresh.size() == oldSize) {
        std::copy(fresh.begin(), fresh.end(), begin);
        return;
    }
    const auto at = entries_.erase(begin, end);
    entries_.insert(at, fresh.begin(), fresh.end());
    // Signed, because a bucket can shrink: from 3 entries to 2 the shift is -1, and every later
    // start, the end mark included, drops by one.
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(fresh.size()) - static_cast<std::ptrdiff_t>(oldSize);
    for (int b = bucket + 1; b <= MeetingMap::kBuckets; ++b)
        starts_[b] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts_[b]) + shift);
}

}  // namespace krx
