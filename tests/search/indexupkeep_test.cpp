// The index kept in step with the folder: through the store's notices, across
// changes made while it was closed, and whatever happened to its file.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <thread>

#include "search/indexfollower.h"
#include "search_fixture.h"

namespace krx::test {
namespace {

using search::SearchIndex;

std::vector<std::string> Find(const SearchIndex& index, const char* text) { return Ids(index.Search(text, 500)); }

TEST(IndexUpkeepTest, FollowsEveryChangeTheStoreMakes) {
    SearchFolder folder;
    SearchIndex index(folder.IndexPath());
    ASSERT_TRUE(index.Sync(folder.dir.path()));
    search::IndexFollower follower(index, folder.store);
    folder.store.AddObserver(&follower);

    MeetingRecord added = Record("", OleDateTime::FromParts(2026, 2, 2, 8, 0), "Harbour walk");
    const MeetingId id = folder.store.AddMeeting(added);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(Find(index, "harbour"), std::vector<std::string>{id});

    MeetingRecord changed = folder.store.Lookup(kOld);
    changed.title = "Orchard party";
    ASSERT_TRUE(folder.store.ModifyMeeting(changed));
    EXPECT_EQ(Find(index, "orchard"), std::vector<std::string>{kOld});
    EXPECT_TRUE(Find(index, "garden").empty());

    ASSERT_TRUE(folder.store.WriteMinutes(kOld, {"Plant apple trees"}));
    EXPECT_EQ(Find(index, "apple"), std::vector<std::string>{kOld});
    ASSERT_TRUE(folder.store.WriteAttendees(kOld, {}));
    EXPECT_EQ(Find(index, "bud"), (std::vector<std::string>{kNew, kMid}));

    ASSERT_TRUE(folder.store.DeleteMeeting(kMid));
    EXPECT_EQ(Find(index, "budget"), std::vector<std::string>{kNew});

    // Another program's change reaches the index when the store reads the folder again.
    MeetingStore other([&] { return folder.dir.path(); });
    other.LoadAll();
    ASSERT_TRUE(other.DeleteMeeting(kNew));
    ASSERT_TRUE(other.WriteTodos(kOld, {{"Order mulch"}}));
    folder.store.LoadAll();
    EXPECT_TRUE(Find(index, "budget").empty());
    EXPECT_EQ(Find(index, "mulch"), std::vector<std::string>{kOld});
    EXPECT_EQ(index.meetingCount(), 2u);
    folder.store.RemoveObserver(&follower);
}

TEST(IndexUpkeepTest, CatchesUpWithChangesMadeWhileClosed) {
    SearchFolder folder;
    {
        SearchIndex index(folder.IndexPath());
        ASSERT_TRUE(index.Sync(folder.dir.path()));
    }
    MeetingRecord r = folder.store.Lookup(kMid);
    r.title = "Cafe audit";  // as long as before is not needed: the time differs too
    ASSERT_TRUE(folder.store.ModifyMeeting(r));
    ASSERT_TRUE(folder.store.WriteAgenda(kNew, {{{}, "Salary bands"}}));
    ASSERT_TRUE(folder.store.DeleteMeeting(kOld));
    // Written in place by another program: same size, another time.
    const std::string minutes = folder.dir.file("krx" + std::string(kMid) + ".krx");
    std::string bytes = ReadFile(minutes);
    const auto at = bytes.find("costs");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 5, "funds");
    WriteFile(minutes, bytes);
    const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, minutes.c_str(), later, 0), 0);

    SearchIndex index(folder.IndexPath());
    EXPECT_FALSE(index.inMemory());
    EXPECT_TRUE(index.isBuilt());
    ASSERT_TRUE(index.Sync(folder.dir.path()));
    EXPECT_EQ(Find(index, "audit"), std::vector<std::string>{kMid});
    EXPECT_TRUE(Find(index, "review").empty());
    EXPECT_EQ(Find(index, "salary"), std::vector<std::string>{kNew});
    EXPECT_TRUE(Find(index, "garden").empty());
    EXPECT_EQ(Find(index, "funds"), std::vector<std::string>{kMid});
    EXPECT_TRUE(Find(index, "costs").empty());
}

TEST(IndexUpkeepTest, TrustsAFolderUnchangedSinceACompleteCheck) {
    SearchFolder folder;
    const std::string& dir = folder.dir.path();
    // The folder last changed an hour ago: old enough to stand for its files.
    const timespec hourAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), hourAgo, 0), 0);
    SearchIndex index(folder.IndexPath());
    ASSERT_TRUE(index.Sync(dir, {}, SearchIndex::Check::FolderFirst));
    EXPECT_EQ(Find(index, "garden"), std::vector<std::string>{kOld});

    // Rewritten in place, the folder's time put back: only a check of every file sees it.
    const std::string file = folder.dir.file("meeting" + std::string(kOld) + ".mtg");
    std::string bytes = ReadFile(file);
    bytes.replace(bytes.find("Garden"), 6, "Meadow");
    WriteFile(file, bytes);
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), hourAgo, 0), 0);
    ASSERT_TRUE(index.Sync(dir, {}, SearchIndex::Check::FolderFirst));
    EXPECT_EQ(Find(index, "garden"), std::vector<std::string>{kOld});
    ASSERT_TRUE(index.Sync(dir, {}, SearchIndex::Check::EveryFile));
    EXPECT_EQ(Find(index, "meadow"), std::vector<std::string>{kOld});

    // A save replaces the file, which changes the folder.
    MeetingRecord r = folder.store.Lookup(kOld);
    r.title = "Orchard";
    ASSERT_TRUE(folder.store.ModifyMeeting(r));
    ASSERT_TRUE(index.Sync(dir, {}, SearchIndex::Check::FolderFirst));
    EXPECT_EQ(Find(index, "orchard"), std::vector<std::string>{kOld});
}

// Sets the index file's schema version as another release of the program would.
void SetUserVersion(const std::string& path, int version) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST(IndexUpkeepTest, RemakesAnIndexFileThatIsDamagedOrForeign) {
    SearchFolder folder;
    const std::string path = folder.IndexPath();
    const std::function<void()> spoil[] = {
        [&] { WriteFile(path, std::string(8192, 'x')); },
        [&] {  // the header intact, the pages after it overwritten
            std::string bytes = ReadFile(path);
            for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
            WriteFile(path, bytes);
        },
        [&] { SetUserVersion(path, 99); },
    };
    for (std::size_t i = 0; i < std::size(spoil); ++i) {
        {
            SearchIndex index(path);
            ASSERT_TRUE(index.Sync(folder.dir.path())) << i;
        }
        spoil[i]();
        SearchIndex index(path);
        EXPECT_FALSE(index.inMemory()) << i;
        index.Sync(folder.dir.path());  // a damage found only now remakes it here
        ASSERT_TRUE(index.Sync(folder.dir.path())) << i;
        EXPECT_EQ(Find(index, "bud"), (std::vector<std::string>{kNew, kMid, kOld})) << i;
        EXPECT_FALSE(index.note().empty()) << i;
    }
}

TEST(IndexUpkeepTest, KeepsTheIndexInMemoryWhenTheCacheCannotBeWritten) {
    SearchFolder folder;
    // A file where the cache folder would be: not even root can make a folder inside it.
    WriteFile(folder.cache.file("blocked"), "");
    SearchIndex index(search::IndexPathFor(folder.dir.path(), folder.cache.file("blocked") + "/kestrix"));
    EXPECT_TRUE(index.inMemory());
    EXPECT_NE(index.note().find("cannot be written"), std::string::npos) << index.note();
    ASSERT_TRUE(index.Sync(folder.dir.path()));
    EXPECT_EQ(Find(index, "cafe"), std::vector<std::string>{kMid});
}

// The connection that answers the user never stops to copy its log into the
// index file: its log grows past the point where it would, until another
// connection copies it, and the next commit starts the log afresh.
TEST(IndexUpkeepTest, LeavesCopyingTheLogToAnotherConnection) {
    SearchFolder folder;
    SearchIndex index(folder.IndexPath());
    ASSERT_TRUE(index.Sync(folder.dir.path()));
    index.LeaveCheckpointsToOthers();
    const std::string file = "meeting" + std::string(kMid) + ".mtg";
    std::size_t frames = 0;
    for (int i = 0; i < 5000 && frames <= 1200; ++i) {
        ASSERT_TRUE(index.UpdateMeeting(folder.dir.path(), file));
        ASSERT_GT(index.walFrames(), frames) << "the log was copied after " << frames << " frames";
        frames = index.walFrames();
    }
    ASSERT_GT(frames, 1200u);
    bool copied = false;
    std::thread other([&] { copied = SearchIndex::Checkpoint(folder.IndexPath()); });
    other.join();
    EXPECT_TRUE(copied);
    ASSERT_TRUE(index.UpdateMeeting(folder.dir.path(), file));
    EXPECT_LT(index.walFrames(), frames / 10);
    EXPECT_EQ(Find(index, "bud"), (std::vector<std::string>{kNew, kMid, kOld}));
    EXPECT_FALSE(SearchIndex::Checkpoint(folder.dir.path() + "/no-index-here"));
}

TEST(IndexUpkeepTest, TwoWritersShareOneIndexFile) {
    SearchFolder folder;
    const std::string path = folder.IndexPath();
    std::atomic<int> failures = 0;
    auto writer = [&](bool full) {
        SearchIndex index(path);
        if (index.inMemory()) ++failures;
        for (int i = 0; i < 40; ++i) {
            const bool ok = full ? index.Sync(folder.dir.path())
                                 : index.UpdateMeeting(folder.dir.path(), "meeting" + std::string(kOld) + ".mtg");
            if (!ok) ++failures;
        }
    };
    std::thread a(writer, true), b(writer, false);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);

    SearchIndex index(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);
    EXPECT_EQ(index.meetingCount(), 3u);
    EXPECT_EQ(Find(index, "bud"), (std::vector<std::string>{kNew, kMid, kOld}));
}

}  // namespace
}  // namespace krx::test
