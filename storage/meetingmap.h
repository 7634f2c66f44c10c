#pragma once
// Hash map from MeetingId to MeetingRecord with a fixed, visible iteration
// order: 17 buckets never resized, hash = hash * 33 + (signed char) per byte in
// wrapping uint32 arithmetic, new keys at the head of their bucket's chain,
// iteration bucket 0..16 and head to tail. An index beside the chains keeps
// lookups O(1) however many meetings there are.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "meeting.h"

namespace krx {

class MeetingMap {
public:
    static constexpr int kBuckets = 17;
    static std::uint32_t Hash(std::string_view key);
    static int Bucket(std::string_view key) { return static_cast<int>(Hash(key) % kBuckets); }

    MeetingMap();
    ~MeetingMap();
    MeetingMap(const MeetingMap&);
    MeetingMap& operator=(const MeetingMap&);
    MeetingMap(MeetingMap&&) noexcept;
    MeetingMap& operator=(MeetingMap&&) noexcept;

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    bool contains(std::string_view key) const;
    const MeetingRecord* find(std::string_view key) const;  // nullptr when absent
    // New key: head of its bucket. Existing key: value replaced in place.
    // `key` may be the value's own id, also when the value is moved in.
    void set(std::string_view key, const MeetingRecord& value);
    void set(std::string_view key, MeetingRecord&& value);
    bool remove(std::string_view key);
    void clear();
    // Makes room in the lookup index for `count` keys (the order is unaffected).
    void reserve(std::size_t count);

    // Filling the map anew, as clear() and then set() for each entry would,
    // giving the same order. Between the two calls the map looks empty and
    // only set() may be used; an entry set again reuses the memory of the
    // one it had before, so reading the same meetings again allocates
    // (almost) nothing. endRefill() drops the entries not set again.
    void beginRefill();
    void endRefill();

    // Asks the processor to fetch what a set() of `key` will read, in three
    // steps run some work apart (each needs the memory the one before
    // fetched): where the key's entry is listed, the entry, its texts. Only
    // a hint: it changes nothing and may fetch the wrong thing.
    enum class Fetch { Slot, Entry, Texts };
    void prefetch(std::string_view key, Fetch step) const;

    // Visits every entry in iteration order. The callback must not change the map.
    // The key is the record's own id unless it was set under another one.
    using Visitor = std::function<void(std::string_view key, const MeetingRecord& value)>;
    void forEach(const Visitor& fn) const;
    // The same for the entries of one bucket (0..16), from its chain's head.
    void forEachInBucket(int bucket, const Visitor& fn) const;
    std::vector<std::string> keys() const;  // in iteration order

private:
    struct Impl;
    Impl* impl_;
};

using QuickViewMap = MeetingMap;

}  // namespace krx
