// An index made from nothing: built whole beside its place, in the order
// meetings added one by one would have, and shared with another program
// building the same index at the same time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <random>
#include <set>

#include "search/wordlist.h"
#include "search_fixture.h"

namespace krx::test {
namespace {

using search::SearchIndex;

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(FreshBuildTest, ListsNewestFirstAsMeetingsAddedOneByOneWould) {
    const OleDateTime second = OleDateTime::FromParts(2024, 1, 1, 10, 0, 0);
    const OleDateTime undated(0, static_cast<std::int32_t>(DateStatus::Null));
    SearchFolder folder;
    folder.Write(Record("20230101000000" "11", second, "Zebra one"), {}, {}, {}, {});
    folder.Write(Record("20230101000000" "12", second, "Zebra two"), {}, {}, {}, {});
    folder.Write(Record("20230101000000" "13", undated, "Zebra undated"), {}, {}, {}, {});
    folder.Write(Record("20230101000000" "14", OleDateTime::FromParts(2025, 6, 1, 9, 0), "Zebra newest"), {}, {}, {}, {});
    SearchIndex index(folder.IndexPath());
    ASSERT_TRUE(index.Sync(folder.dir.path()));
    const std::vector<std::string> built = {"20230101000000" "14", "20230101000000" "12", "20230101000000" "11",
                                            "20230101000000" "13"};
    EXPECT_EQ(Ids(index.Search("zebra", 500)), built);

    // Added one by one afterwards, in the same second and undated: before
    // the ones already there, as the ones built were among themselves.
    folder.Write(Record("20230101000000" "15", second, "Zebra three"), {}, {}, {}, {});
    folder.Write(Record("20230101000000" "16", undated, "Zebra undated too"), {}, {}, {}, {});
    ASSERT_TRUE(index.Sync(folder.dir.path()));
    EXPECT_EQ(Ids(index.Search("zebra", 500)),
              (std::vector<std::string>{"20230101000000" "14", "20230101000000" "15", "20230101000000" "12",
                                        "20230101000000" "11", "20230101000000" "16", "20230101000000" "13"}));
    EXPECT_FALSE(Exists(folder.IndexPath() + ".build"));
}

TEST(FreshBuildTest, FindsWordsWrittenLaterByTheirStart) {
    // A word searched as the few words of the index it starts: a word
    // written after the build starts it too.
    SearchFolder folder;
    SearchIndex index(folder.IndexPath());
    ASSERT_TRUE(index.Sync(folder.dir.path()));
    EXPECT_EQ(Ids(index.Search("budge", 500)), (std::vector<std::string>{kNew, kMid}));
    ASSERT_TRUE(folder.store.WriteMinutes(kOld, {"Budgetary outlook"}));
    ASSERT_TRUE(index.UpdateMeeting(folder.dir.path(), "meeting" + std::string(kOld) + ".mtg"));
    EXPECT_EQ(Ids(index.Search("budget", 500)), (std::vector<std::string>{kNew, kMid, kOld}));
    EXPECT_EQ(index.Search("budgeta", 500, 1).hits.at(0).snippets[search::Minutes], "\x02" "Budgetary\x03 outlook");
}

TEST(FreshBuildTest, DropsWhatABuildThatNeverFinishedLeft) {
    SearchFolder folder;
    const std::string path = folder.IndexPath();
    std::filesystem::create_directories(folder.cache.path());
    WriteFile(path + ".build", std::string(20000, 'x'));
    SearchIndex index(path);
    ASSERT_TRUE(index.Sync(folder.dir.path()));
    EXPECT_EQ(Ids(index.Search("bud", 500)), (std::vector<std::string>{kNew, kMid, kOld}));
    EXPECT_TRUE(Exists(path));
    EXPECT_FALSE(Exists(path + ".build"));
    EXPECT_TRUE(index.isBuilt());
}

TEST(FreshBuildTest, WaitsForAnotherProgramBuildingTheSameIndex) {
    SearchFolder folder;
    const std::string path = folder.IndexPath();
    std::filesystem::create_directories(folder.cache.path());
    // Another program holds the build: this one waits (and can be stopped
    // while it waits), making no index of its own.
    const int other = ::open((path + ".build").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    SearchIndex waiting(path);
    int asked = 0;
    EXPECT_FALSE(waiting.Sync(folder.dir.path(), [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(done + total, 0u);
        return ++asked < 3;
    }));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(Exists(path));

    // That build done (its file gone), the waiting one takes the index there.
    ::unlink((path + ".build").c_str());
    ::close(other);
    {
        SearchIndex builder(path);
        ASSERT_TRUE(builder.Sync(folder.dir.path()));
    }
    ASSERT_TRUE(waiting.Sync(folder.dir.path()));
    EXPECT_EQ(Ids(waiting.Search("cafe", 500)), std::vector<std::string>{kMid});
}

TEST(FreshBuildTest, WordSetKeepsEveryDistinctWordHoweverOftenSeen) {
    // Far more words than the table of recent ones has places, each seen
    // many times in a shuffled stream, so that words sharing a place take
    // turns in it: none may be taken for another, none lost. Some are too
    // long to be kept in a place at all, some are not ASCII.
    std::vector<std::string> distinct;
    for (int i = 0; i < 40000; ++i) distinct.push_back("w" + std::to_string(i));
    distinct.push_back("a");
    distinct.push_back("caf\xc3\xa9");
    distinct.push_back(std::string(23, 'x'));
    distinct.push_back(std::string(24, 'x'));
    distinct.push_back(std::string(60, 'y'));
    std::vector<std::string_view> stream;
    for (int round = 0; round < 4; ++round)
        for (const std::string& w : distinct) stream.push_back(w);
    std::shuffle(stream.begin(), stream.end(), std::mt19937(7));
    search::WordSet words;
    for (std::string_view w : stream) words.Add(w);
    EXPECT_EQ(std::set<std::string>(words.all().begin(), words.all().end()),
              std::set<std::string>(distinct.begin(), distinct.end()));
}

}  // namespace
}  // namespace krx::test
