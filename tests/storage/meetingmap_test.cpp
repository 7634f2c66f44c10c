/*
 * Fixes the behaviour of MeetingMap that callers can see: hash values, walk order, lookup,
 * replacement, removal, copying, moving and refilling. Keys are spread over buckets by hash; the
 * walk goes through the buckets in rising order and, inside one, from the newest key to the
 * oldest. Small tests spell the order out with known ids, and the larger ones compare the map with
 * a simple model or with a freshly filled map. A refill is bracketed by beginRefill and endRefill,
 * with ordinary set calls between them.
 */
#include "storage/meetingmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace krx {
namespace {

using Keys = std::vector<std::string>;

// Leaves the id unset, so maps filled with these records hold keys that differ from the record's
// id.
MeetingRecord Titled(const std::string& title) {
    MeetingRecord r;
    r.title = title;
    return r;
}

MeetingMap Filled(const Keys& keys) {
    MeetingMap map;
    for (const auto& k : keys) map.set(k, Titled(k));
    return map;
}

TEST(MeetingMap, HashAndBucketOfKnownKeys) {
    EXPECT_EQ(MeetingMap::Hash("2004030509070210"), 3187437697u);
    EXPECT_EQ(MeetingMap::Bucket("2004030509070210"), 2);
    // This id differs from the one above by one in the third character from the end, which weighs
    // 33 * 33, so the hash is 1089 larger and the bucket moves from 2 to 3.
    EXPECT_EQ(MeetingMap::Hash("2004030509070310"), 3187438786u);
    EXPECT_EQ(MeetingMap::Bucket("2004030509070310"), 3);
    EXPECT_EQ(MeetingMap::Bucket("2004030509000910"), 2);
    EXPECT_EQ(MeetingMap::Bucket("2004030509010810"), 2);
    EXPECT_EQ(MeetingMap::Bucket("2004030509021910"), 3);
    EXPECT_EQ(MeetingMap::Hash(""), 0u);
    // Bytes above 0x7F count as negative values.
    EXPECT_EQ(MeetingMap::Hash("\xFF"), 0xFFFFFFFFu);
    // 97 * 33 - 128 is 3073; reading the second byte as 128 instead would give 3329 and could put
    // the key in another bucket.
    EXPECT_EQ(MeetingMap::Hash("a\x80"), 97u * 33u - 128u);
}

TEST(MeetingMap, IterationOrderFollowsBucketsAndHeadInsertion) {
    // The first two ids share bucket 2 and the third is in bucket 3. Filling in the opposite order
    // swaps the two in bucket 2, but bucket 3 still comes last.
    EXPECT_EQ(Filled({"2004030509000910", "2004030509010810", "2004030509021910"}).keys(),
              (Keys{"2004030509010810", "2004030509000910", "2004030509021910"}));
    EXPECT_EQ(Filled({"2004030509021910", "2004030509010810", "2004030509000910"}).keys(),
              (Keys{"2004030509000910", "2004030509010810", "2004030509021910"}));
}

TEST(MeetingMap, ReplaceKeepsPositionRemoveUnlinks) {
    MeetingMap map = Filled({"2004030509000910", "2004030509010810", "2004030509070210", "2004030509021910"});
    const Keys before = map.keys();
    EXPECT_EQ(before, (Keys{"2004030509070210", "2004030509010810", "2004030509000910", "2004030509021910"}));
    // Setting a key that is present changes the record in its place; only a new key goes to the
    // front of its chain.
    map.set("2004030509010810", Titled("changed"));
    EXPECT_EQ(map.keys(), before);
    EXPECT_EQ(map.find("2004030509010810")->title, "changed");
    EXPECT_EQ(map.size(), 4u);

    // Head, middle and tail of one chain, and a missing key.
    EXPECT_TRUE(map.remove("2004030509010810"));
    EXPECT_EQ(map.keys(), (Keys{"2004030509070210", "2004030509000910", "2004030509021910"}));
    // With the middle entry gone, this takes the head, and the next removal takes the last entry
    // and leaves bucket 2 empty.
    EXPECT_TRUE(map.remove("2004030509070210"));
    EXPECT_TRUE(map.remove("2004030509000910"));
    EXPECT_FALSE(map.remove("2004030509000910"));
    EXPECT_EQ(map.keys(), (Keys{"2004030509021910"}));
    EXPECT_FALSE(map.contains("2004030509000910"));
    EXPECT_EQ(map.find("2004030509000910"), nullptr);

    // Set last, yet walked first: bucket 2 comes before bucket 3 whatever the time of insertion.
    map.set("2004030509000910", Titled("back"));
    EXPECT_EQ(map.keys(), (Keys{"2004030509000910", "2004030509021910"}));
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.keys().empty());
}

// A record is normally kept under its own id; one set under another key
// keeps that key, through replacing, refilling, copying and removing.
TEST(MeetingMap, KeyIsTheRecordsIdOrKeptBesideIt) {
    const std::string k1 = "2004030509000910", k2 = "2004030509010810";  // one bucket
    auto withId = [](const std::string& id) {
        MeetingRecord r;
        r.id = id;
        r.title = "of " + id;
        return r;
    };
    MeetingMap map;
    map.set(k1, withId(k1));
    MeetingRecord other = withId("another id, longer than the string keeps inline");
    map.set(k2, other);
    EXPECT_EQ(map.keys(), (Keys{k2, k1}));
    EXPECT_EQ(map.find(k2)->id, other.id);
    // Lookup goes by the key given to set, not by the id inside the record.
    EXPECT_FALSE(map.contains(other.id.view()));

    map.set(k2, withId(k2));      // now its own id
    map.set(k1, withId("zzz"));   // now another
    const MeetingRecord& kept = *map.find(k2);
    // Both arguments refer to the entry being replaced, so set must not destroy the old contents
    // before it has read them. The title check below would show the loss.
    map.set(kept.id, kept);       // the map's own record under its own id
    EXPECT_EQ(map.keys(), (Keys{k2, k1}));
    EXPECT_EQ(map.find(k1)->id, "zzz");
    EXPECT_EQ(map.find(k2)->title, "of " + k2);

    // Taken before the refill, so its k1 must still carry the id "zzz" after the map's own k1 has
    // changed.
    const MeetingMap copy(map);
    // The refill swaps the two cases: k1 goes back to its own id, while k2 now needs its key kept
    // beside a different one.
    map.beginRefill();
    map.set(k1, withId(k1));
    map.set(k2, withId("yyy"));
    map.endRefill();
    EXPECT_EQ(map.keys(), (Keys{k2, k1}));
    EXPECT_EQ(map.find(k2)->id, "yyy");
    EXPECT_EQ(copy.find(k1)->id, "zzz");
    std::vector<std::string> visited;
    map.forEach([&](std::string_view key, const MeetingRecord&) { visited.emplace_back(key); });
    EXPECT_EQ(visited, (Keys{k2, k1}));

    EXPECT_TRUE(map.remove(k2));
    EXPECT_TRUE(map.remove(k1));
    EXPECT_TRUE(map.empty());
}

TEST(MeetingMap, CopiesKeepOrderAndAreIndependent) {
    MeetingMap map = Filled({"2004030509000910", "2004030509010810", "2004030509021910", "x", "y"});
    MeetingMap copy(map);
    EXPECT_EQ(copy.keys(), map.keys());
    copy.set("x", Titled("copy"));
    EXPECT_EQ(map.find("x")->title, "x");
    copy.remove("y");
    EXPECT_TRUE(map.contains("y"));

    MeetingMap assigned;
    assigned.set("z", Titled("z"));
    assigned = map;
    EXPECT_EQ(assigned.keys(), map.keys());
    EXPECT_FALSE(assigned.contains("z"));

    MeetingMap moved(std::move(copy));
    // Five keys were copied and "y" was removed; setting "x" replaced an entry and added none.
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from map is empty and usable
    copy.set("a", Titled("a"));
    EXPECT_EQ(copy.size(), 1u);
}

TEST(MeetingMap, ManyKeysStayFindableAndOrdered) {
    MeetingMap map;
    Keys inserted;
    // The numbers are all different, so no set replaces an entry and the expected list can hold
    // each key once.
    for (int i = 0; i < 2000; ++i) inserted.push_back("k" + std::to_string(i * 7919));
    for (const auto& k : inserted) map.set(k, Titled(k));
    for (const auto& k : inserted) ASSERT_EQ(map.find(k)->title, k);
    // Expected order by construction: per bucket, newest first.
    Keys expected;
    for (int b = 0; b < MeetingMap::kBuckets; ++b) {
        for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) {
            if (MeetingMap::Bucket(*it) == b) expected.push_back(*it);
        }
    }
    EXPECT_EQ(map.keys(), expected);
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

// Random sets and removals checked against a plain model of the buckets, so
// that the index and the chains never disagree (also after many removals).
TEST(MeetingMap, RandomEditsMatchAModelOfTheChains) {
    // One list per bucket, newest key at the front, in the same order as the map's chain.
    std::vector<std::vector<std::string>> model(MeetingMap::kBuckets);
    MeetingMap map;
    std::uint32_t seed = 12345;
    // The product wraps at 32 bits by unsigned arithmetic. The assignment runs first, and the
    // value returned is bits 16 to 30 of the new seed, from 0 to 32767.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int step = 0; step < 20000; ++step) {
        // With 600 possible keys and 20000 steps, a key comes up about 33 times on average, so
        // entries are replaced, removed and set again over and over.
        const std::string key = "20040305" + std::to_string(next() % 600);
        auto& chain = model[MeetingMap::Bucket(key)];
        // Looked up before the map is touched, so it tells what remove should return and whether
        // set adds a key or replaces one.
        const auto at = std::find(chain.begin(), chain.end(), key);
        if (next() % 3 == 0) {
            EXPECT_EQ(map.remove(key), at != chain.end());
            if (at != chain.end()) chain.erase(at);
        } else {
            // The step number is a new title each time, so a lookup that finds an older value
            // fails.
            map.set(key, Titled(std::to_string(step)));
            if (at == chain.end()) chain.insert(chain.begin(), key);
            ASSERT_EQ(map.find(key)->title, std::to_string(step));
        }
    }
    Keys expected;
    for (const auto& chain : model) expected.insert(expected.end(), chain.begin(), chain.end());
    EXPECT_EQ(map.keys(), expected);
    EXPECT_EQ(map.size(), expected.size());
    // Goes through the whole key range, so keys that were removed or never set are checked as
    // well.
    for (int i = 0; i < 600; ++i) {
        const std::string key = "20040305" + std::to_string(i);
        EXPECT_EQ(map.contains(key), std::find(expected.begin(), expected.end(), key) != expected.end()) << key;
    }
}


// A refill must leave exactly what emptying the map and setting the same
// entries would: same order, same values, nothing left of the old entries,
// and a map that keeps working (lookups, removal, later sets).
TEST(MeetingMap, RefillGivesTheOrderOfAFreshFill) {
    std::mt19937 random(7);
    auto key = [&] { return "k" + std::to_string(random() % 60); };
    MeetingMap map;
    for (int round = 0; round < 40; ++round) {
        std::vector<std::pair<std::string, std::string>> sets;  // duplicates included
        // May be 0: a refill without any set must leave an empty map.
        const int n = static_cast<int>(random() % 50);
        for (int i = 0; i < n; ++i) sets.emplace_back(key(), "t" + std::to_string(round) + "-" + std::to_string(i));

        MeetingMap fresh;
        for (const auto& [k, t] : sets) fresh.set(k, Titled(t));
        map.beginRefill();
        // The old entries must stop counting as soon as the refill begins, not only when it ends.
        EXPECT_EQ(map.size(), 0u);
        for (const auto& [k, t] : sets) map.set(k, Titled(t));
        map.endRefill();

        ASSERT_EQ(map.keys(), fresh.keys()) << "round " << round;
        ASSERT_EQ(map.size(), fresh.size());
        for (const std::string& k : fresh.keys()) EXPECT_EQ(map.find(k)->title, fresh.find(k)->title);
        // Covers every key that rounds draw from, so one left over from an earlier round shows up
        // here.
        for (int i = 0; i < 60; ++i) {
            const std::string k = "k" + std::to_string(i);
            EXPECT_EQ(map.contains(k), fresh.contains(k)) << k;
        }
        // Changes between refills, as the store makes them.
        if (!sets.empty()) {
            // Leaves a gap and a key outside the usual range, both of which the next refill has to
            // cope with; the "new" key must be gone after it.
            EXPECT_TRUE(map.remove(sets.front().first));
            map.set("new" + std::to_string(round), Titled("n"));
        }
    }
    map.beginRefill();
    map.set("k1", Titled("x"));
    map.clear();  // also in the middle of a refill
    EXPECT_TRUE(map.empty());
    // No endRefill was called: clear has ended the refill, so this is an ordinary set and "k1"
    // must not come back.
    map.set("k2", Titled("y"));
    EXPECT_EQ(map.keys(), Keys{"k2"});
}

}  // namespace
}  // namespace krx
