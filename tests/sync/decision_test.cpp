/*
 * Checks the two pure parts of a sync, without server or folder: the choice of an action from what
 * happened on each side, and the text form of the state kept between syncs.
 */
#include <gtest/gtest.h>

#include "sync/syncdecision.h"
#include "sync/syncstate.h"

namespace krx::sync {
namespace {

TEST(SyncDecision, EveryPairOfSides) {
    using enum Side;
    struct Row {
        Side here, there;
        bool same;
        Action action;
    };
    // Nine pairs of three sides, with Changed/Changed listed twice because there `same` decides
    // between Conflict and Record.
    const Row rows[] = {
        {Unchanged, Unchanged, false, Action::None},
        {Changed, Unchanged, false, Action::Send},
        {Unchanged, Changed, false, Action::Receive},
        {Changed, Changed, false, Action::Conflict},
        {Changed, Changed, true, Action::Record},  // both made the same change (or a rerun after a kill)
        {Absent, Unchanged, false, Action::DeleteThere},
        {Unchanged, Absent, false, Action::DeleteHere},
        {Absent, Changed, false, Action::Receive},  // a change beats a delete
        {Changed, Absent, false, Action::SendNew},  // ... on either side
        {Absent, Absent, false, Action::Forget},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Decide(r.here, r.there, r.same), r.action)
            << static_cast<int>(r.here) << "/" << static_cast<int>(r.there) << " same " << r.same << ": got "
            << ActionName(Decide(r.here, r.there, r.same));
    }
}

TEST(SyncState, ReadsBackWhatItWroteAndRefusesDamagedState) {
    SyncState state;
    // The tab here, the percent sign in the token, the line break in a path and the empty fields
    // below must all come back unchanged.
    state.url = "https://dav.example.org/cal/team\twork/";
    state.token = "http://example.org/sync/42%";
    state.records["2026030209000010"] = {"uid-1", "/cal/a b.ics", "\"e1\"", "h1", "\"e2\"", "h2", "2026030209000110", "h3"};
    state.records["2026030209000210"] = {"uid-2", "/cal/x\ny.ics", "", "h", "", "", "", ""};
    state.ignored["/cal/broken.ics"] = "\"e9\"";
    const std::string bytes = EncodeSyncState(state);
    SyncState read;
    ASSERT_TRUE(DecodeSyncState(bytes, read));
    EXPECT_EQ(read, state);
    // Cut anywhere before its end line, the state is not taken at all.
    for (std::size_t cut : {std::size_t{0}, bytes.size() / 2, bytes.size() - 1}) {
        // The cuts leave nothing, half, and everything but the last byte.
        EXPECT_FALSE(DecodeSyncState(std::string_view(bytes).substr(0, cut), read)) << cut;
        // `read` still held the full state from the successful decode, so this shows that a
        // refused one clears the records instead of leaving old ones behind.
        EXPECT_TRUE(read.records.empty());
    }
}

}  // namespace
}  // namespace krx::sync
