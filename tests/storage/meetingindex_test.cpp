/*
 * Holds the store's index to the store's map while meetings are added, changed, deleted and
 * reloaded. ExpectMatchesMap does the comparing: it walks the map, then checks the index entry at
 * the same position for the same record and the same date fields. IndexTest gives a test its own
 * temporary folder, a store over it and a counting clock. One test makes random changes and
 * remembers the live ids; the other takes the edge cases one at a time.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "storage/meetingindex.h"
#include "storage/meetingstore.h"
#include "tests/storage/storage_support.h"

namespace krx {
namespace {

// What the index must hold: the map's walk, each date split by the date's
// own getters.
void ExpectMatchesMap(const MeetingStore& store) {
    std::vector<const MeetingRecord*> walked;
    store.map().forEach([&](std::string_view, const MeetingRecord& r) { walked.push_back(&r); });
    const auto entries = store.index().entries();
    ASSERT_EQ(entries.size(), walked.size());
    for (std::size_t i = 0; i < walked.size(); ++i) {
        const IndexedMeeting& e = entries[i];
        // Compares addresses: an entry must point at the map's own record, so an equal copy or a
        // pointer kept from before a change fails here.
        ASSERT_EQ(e.record, walked[i]) << "position " << i;
        const OleDateTime& d = walked[i]->date;
        // The month must agree even for a date without valid parts; the finer fields are compared
        // only when the date has them.
        EXPECT_EQ(e.month, MonthKey(d.year(), d.month())) << walked[i]->id;
        EXPECT_EQ(e.validDate(), d.parts().has_value());
        if (e.validDate()) {
            EXPECT_EQ(e.day, d.day());
            EXPECT_EQ(e.hour, d.hour());
            EXPECT_EQ(e.minute, d.minute());
            EXPECT_EQ(e.second, d.second());
        }
    }
}

class IndexTest : public ::testing::Test {
protected:
    test::TempDir dir;
    int tick = 0;
    // Declared after dir, so the store is destroyed first and its folder callback never outlives
    // the folder object.
    MeetingStore store{[this] { return dir.path(); }};

    IndexTest() {
        // A clock that moves a second per id, over several days, so ids spread over the buckets.
        store.setClock(
            [this] {
                // Every reading moves the clock on, so asking again is enough to get a new second
                // and the sleep callback can stay empty.
                const int t = tick++;
                return DateParts{2004, 1, 1 + t / 86400 % 28, t / 3600 % 24, t / 60 % 60, t % 60};
            },
            [] {});
    }
};

TEST_F(IndexTest, FollowsRandomChangesInMapOrder) {
    std::mt19937 random(11);
    std::vector<std::string> ids;
    auto randomDate = [&] {
        const int kind = static_cast<int>(random() % 20);
        if (kind == 0) return OleDateTime(38000.5, static_cast<std::int32_t>(DateStatus::Invalid));
        if (kind == 1) return OleDateTime(1.0e9, 0);  // valid status, out of range
        return OleDateTime::FromParts(2003 + static_cast<int>(random() % 3), 1 + static_cast<int>(random() % 12),
                                      1 + static_cast<int>(random() % 28), static_cast<int>(random() % 24),
                                      static_cast<int>(random() % 60), static_cast<int>(random() % 60));
    };
    for (int round = 0; round < 400; ++round) {
        const int action = static_cast<int>(random() % 10);
        // The empty check also keeps the two branches below from taking a remainder by zero.
        if (action < 5 || ids.empty()) {
            MeetingRecord r;
            r.title = "m" + std::to_string(round);
            r.date = randomDate();
            const std::string id = store.AddMeeting(r);
            ASSERT_FALSE(id.empty());
            ids.push_back(id);
        } else if (action < 8) {
            MeetingRecord r = store.Lookup(ids[random() % ids.size()]);
            r.date = randomDate();
            ASSERT_TRUE(store.ModifyMeeting(r));
        } else {
            const std::size_t k = random() % ids.size();
            ASSERT_TRUE(store.DeleteMeeting(ids[k]));
            // Keeps ids equal to what the store holds, so later modifications and deletions pick a
            // meeting that exists.
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
        }
        // Several changes may come between two reads.
        if (round % 3 == 0) ExpectMatchesMap(store);
        if (round % 97 == 0) {
            // Reloading builds the map again from the files, so the order and the record addresses
            // may both differ from those the index last saw.
            store.LoadAll();
            ExpectMatchesMap(store);
        }
    }
    ExpectMatchesMap(store);
}

TEST_F(IndexTest, ModifyingAnUnknownIdAndFailedLoadsKeepItExact) {
    MeetingRecord r;
    // The id says January and the date says May; the index must file the meeting under May, by its
    // date.
    r.id = "2004010100000010";
    r.date = OleDateTime::FromParts(2004, 5, 6, 7, 8, 9);
    ASSERT_TRUE(store.ModifyMeeting(r));  // inserts
    ExpectMatchesMap(store);
    ASSERT_EQ(store.index().entries().size(), 1u);
    EXPECT_EQ(store.index().entries()[0].month, MonthKey(2004, 5));

    // Deleting an id that is not there changes nothing.
    EXPECT_FALSE(store.DeleteMeeting("2004010100000099"));
    ExpectMatchesMap(store);

    // A folder that cannot be listed empties the map, and the index with it.
    store.LoadAll();
    ASSERT_EQ(store.index().entries().size(), 1u);
    std::filesystem::remove_all(dir.path());
    store.LoadAll();
    EXPECT_TRUE(store.map().empty());
    EXPECT_TRUE(store.index().entries().empty());
}

}  // namespace
}  // namespace krx
