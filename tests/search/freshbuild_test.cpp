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
#include "storage/itemfiles.h"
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

TEST(FreshBuildTest, AStoppedBuildKeepsWhatItWroteAndTheNextSyncAddsTheRest) {
    // More meetings than one step of progress, written straight to files
    // (the store's careful writes would take a while), each with minutes.
    SearchFolder folder;
    std::filesystem::remove_all(folder.dir.path());
    std::filesystem::create_directories(folder.dir.path());
    constexpr int kCount = 1300;
    for (int i = 0; i < kCount; ++i) {
        char id[20];
        std::snprintf(id, sizeof id, "2020010100%04d10", i);
        const MeetingRecord r = Record(id, OleDateTime::FromParts(2001 + i / 300, 1 + i % 12, 1 + i % 28, 9, 0),
                                       ("Meeting " + std::to_string(i)).c_str());
        WriteFile(folder.dir.path() + "/meeting" + id + ".mtg", EncodeMeeting(r));
        WriteFile(ItemFileName(folder.dir.path(), ItemKind::Minutes, id),
                  EncodeStrings({"Agreed on number" + std::to_string(i)}));
    }
    SearchIndex whole(search::IndexPathFor(folder.dir.path(), folder.cache.path() + "/whole"));
    ASSERT_TRUE(whole.Sync(folder.dir.path()));
    const std::vector<std::string> all = Ids(whole.Search("agreed", 5000));
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kCount));

    // Stopped at its first step: the newest meetings written so far are
    // kept, with their words, and the index says it is not built yet.
    SearchIndex index(folder.IndexPath());
    std::size_t stoppedAt = 0;
    EXPECT_FALSE(index.Sync(folder.dir.path(), [&](std::size_t done, std::size_t) {
        stoppedAt = done;
        return done == 0;
    }));
    ASSERT_GT(stoppedAt, 0u);
    ASSERT_LT(stoppedAt, static_cast<std::size_t>(kCount));
    EXPECT_FALSE(index.isBuilt());
    EXPECT_EQ(Ids(index.Search("agreed", 5000)), std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(stoppedAt)));
    // Words starting many words and words searched as the few they start.
    const std::set<std::string> written(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(stoppedAt));
    for (const char* query : {"number12", "number1299", "number1250"}) {
        std::vector<std::string> writtenMatches;
        for (const std::string& id : Ids(whole.Search(query, 5000)))
            if (written.count(id)) writtenMatches.push_back(id);
        EXPECT_FALSE(writtenMatches.empty()) << query;
        EXPECT_EQ(Ids(index.Search(query, 5000)), writtenMatches) << query;
    }

    // The next check adds the rest: the same answers as a build never stopped.
    ASSERT_TRUE(index.Sync(folder.dir.path()));
    EXPECT_TRUE(index.isBuilt());
    EXPECT_EQ(Ids(index.Search("agreed", 5000)), all);
    for (const char* query : {"number12", "number1", "meeting 7", "numb"})
        EXPECT_EQ(Ids(index.Search(query, 5000)), Ids(whole.Search(query, 5000))) << query;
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
