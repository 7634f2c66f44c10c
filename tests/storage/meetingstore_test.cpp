#include "storage/meetingstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "storage/archive.h"
#include "storage/filecommit.h"
#include "storage/folderreader.h"
#include "storage/itemfiles.h"
#include "storage_support.h"

namespace krx {
namespace {

using test::Hex;
using test::ReadFile;
using test::ToHex;
using test::WriteFile;
using Keys = std::vector<std::string>;

MeetingRecord Budget() {
    MeetingRecord r;
    r.id = "2004030509070210";
    r.date = OleDateTime::FromParts(2004, 1, 1, 14, 30, 0);
    r.title = "Budget";
    r.iconIndex = 3;
    return r;
}

const std::string kBudgetBytes = Hex("10") + "2004030509070210" + Hex("00") +
                                 Hex("00 00 00 00 55 55 55 55 73 8C E2 40") + Hex("06") + "Budget" +
                                 Hex("00 00 00 03 00 00 00");

MeetingRecord WithId(const std::string& id, const std::string& title = "t") {
    MeetingRecord r = Budget();
    r.id = id;
    r.title = title;
    return r;
}

TEST(MeetingFile, EncodesKnownBytes) {
    EXPECT_EQ(kBudgetBytes.size(), 44u);
    EXPECT_EQ(ToHex(EncodeMeeting(Budget())), ToHex(kBudgetBytes));
    const MeetingRecord back = DecodeMeeting(kBudgetBytes);
    EXPECT_EQ(back.id, "2004030509070210");
    EXPECT_EQ(back.title, "Budget");
    EXPECT_EQ(back.iconIndex, 3);
    EXPECT_EQ(back.date, Budget().date);
    EXPECT_EQ(EncodeMeeting(back), kBudgetBytes);
}

TEST(MeetingFile, EveryTruncationIsRejectedExtraBytesAreNot) {
    for (std::size_t n = 0; n < kBudgetBytes.size(); ++n) {
        EXPECT_THROW(DecodeMeeting(kBudgetBytes.substr(0, n)), ArchiveEndOfFile) << "cut at " << n;
    }
    EXPECT_EQ(DecodeMeeting(kBudgetBytes + "junk").title, "Budget");
}

TEST(MeetingId, FormatAndSafety) {
    EXPECT_EQ(FormatMeetingId({2004, 3, 5, 9, 7, 2}), "2004030509070210");
    EXPECT_EQ(NewMeetingId().size(), 16u);
    EXPECT_TRUE(IsSafeMeetingId("2004030509070210"));
    EXPECT_TRUE(IsSafeMeetingId(" 2004030509070210 "));
    EXPECT_TRUE(IsSafeMeetingId("..."));
    for (const std::string& id : {std::string(), std::string("."), std::string(".."), std::string(" .. "),
                                 std::string("  "), std::string("../x"), std::string("a/b"),
                                 std::string("a\\b"), std::string("a\nb"), std::string("a\x7f"),
                                 std::string("a\0b", 3)}) {
        EXPECT_FALSE(IsSafeMeetingId(id)) << ToHex(id);
    }
    EXPECT_EQ(TrimmedId(" \t2004 \r\n"), "2004");
    // A stored key must be its own trimmed form: the item files and deleting
    // use that form, so " 2004030509070210" would reach another meeting's files.
    EXPECT_TRUE(IsStorableMeetingId("2004030509070210"));
    for (const std::string id : {" 2004030509070210", "2004030509070210 ", "2004030509070210\r", "", ".."}) {
        EXPECT_FALSE(IsStorableMeetingId(id)) << ToHex(id);
    }
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest() : store([this] { return folder; }) {
        folder = dir.path();
        store.setClock([this] { return clock; }, [this] {
            ++sleeps;
            ++clock.second;
        });
    }

    void Put(const std::string& name, const MeetingRecord& r) { WriteFile(dir.file(name), EncodeMeeting(r)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }

    test::TempDir dir;
    std::string folder;
    DateParts clock{2004, 3, 5, 9, 7, 2};
    int sleeps = 0;
    MeetingStore store;
};

TEST_F(StoreTest, EmptyOrMissingFolderGivesEmptyMap) {
    store.LoadAll();
    EXPECT_TRUE(store.map().empty());
    EXPECT_TRUE(store.loadError().empty());
    folder = dir.file("gone");
    store.LoadAll();
    EXPECT_TRUE(store.map().empty());
    EXPECT_FALSE(store.loadError().empty());
}

TEST_F(StoreTest, LoadAllUsesStoredIdsNameOrderAndSkipsFolders) {
    Put("meeting2004010114300010.mtg", WithId("2004010114300099", "stored id"));
    Put("b.mtg", WithId("2004030509000910", "first"));
    Put("c.MTG", WithId("2004030509000910", "second"));  // listed later: wins
    Put("a.mtg", WithId("2004030509010810"));
    Put("other.txt", WithId("2004030509021910"));
    std::filesystem::create_directory(dir.file("old.mtg"));
    store.LoadAll();
    EXPECT_EQ(store.map().size(), 3u);
    EXPECT_EQ(store.Lookup("2004010114300099").title, "stored id");
    EXPECT_EQ(store.Lookup("2004030509000910").title, "second");
    EXPECT_FALSE(store.map().contains("2004030509021910"));
    // The stored id sits in bucket 1; a.mtg then b.mtg went into bucket 2 in
    // that order, so b's id comes first there.
    EXPECT_EQ(store.map().keys(), (Keys{"2004010114300099", "2004030509000910", "2004030509010810"}));
    EXPECT_TRUE(store.skippedFiles().empty());

    // Modify writes the file the meeting came from (a second file under the
    // stored id would make the next load pick one of the two by name);
    // delete removes that file, so the meeting stays gone.
    MeetingRecord r = store.Lookup("2004010114300099");
    r.title = "changed";
    ASSERT_TRUE(store.ModifyMeeting(r));
    EXPECT_FALSE(Exists("meeting2004010114300099.mtg"));
    EXPECT_EQ(DecodeMeeting(ReadFile(dir.file("meeting2004010114300010.mtg"))).title, "changed");
    ASSERT_TRUE(store.DeleteMeeting("2004010114300099"));
    EXPECT_FALSE(Exists("meeting2004010114300010.mtg"));
    store.LoadAll();
    EXPECT_FALSE(store.map().contains("2004010114300099"));
}

TEST_F(StoreTest, LoadAllSkipsAndRecordsDamagedAndUnsafeFiles) {
    Put("good.mtg", Budget());
    WriteFile(dir.file("cut.mtg"), kBudgetBytes.substr(0, 30));
    WriteFile(dir.file("empty.mtg"), "");
    Put("dots.mtg", WithId(".."));
    Put("slash.mtg", WithId("../../etc/x"));
    Put("nul.mtg", WithId(std::string("2004\0x", 6)));
    Put("padded.mtg", WithId(" 2004030509070210"));  // would delete good.mtg's meeting
    ASSERT_EQ(::mkfifo(dir.file("pipe.mtg").c_str(), 0600), 0);  // cannot be opened as a file: passed over
    store.LoadAll();
    EXPECT_EQ(store.map().keys(), (Keys{"2004030509070210"}));
    std::vector<std::string> names;
    for (const SkippedFile& s : store.skippedFiles()) {
        names.push_back(s.fileName);
        EXPECT_FALSE(s.reason.empty());
    }
    EXPECT_EQ(names, (Keys{"cut.mtg", "dots.mtg", "empty.mtg", "nul.mtg", "padded.mtg", "slash.mtg"}));
    // A fresh load starts a fresh list.
    std::filesystem::remove(dir.file("cut.mtg"));
    store.LoadAll();
    EXPECT_EQ(store.skippedFiles().size(), 5u);
}

TEST_F(StoreTest, LoadAllSkipsEveryTruncationOfAMeetingFile) {
    for (std::size_t n = 0; n < kBudgetBytes.size(); ++n) {
        WriteFile(dir.file("m.mtg"), kBudgetBytes.substr(0, n));
        store.LoadAll();
        EXPECT_TRUE(store.map().empty()) << n;
        EXPECT_EQ(store.skippedFiles().size(), 1u) << n;
    }
}

TEST_F(StoreTest, LookupOfMissingIdIsBlankWithTodaysDate) {
    const MeetingRecord r = store.Lookup("2004030509070210");
    EXPECT_TRUE(r.isBlank());
    EXPECT_TRUE(r.date.sameDay(OleDateTime::Now()) ||
                r.date.addDays(1).sameDay(OleDateTime::Now()));  // around midnight
}

TEST_F(StoreTest, AddWritesTheFileAndTheMap) {
    StoreStatus status;
    const MeetingId id = store.AddMeeting(Budget(), &status);
    ASSERT_TRUE(status) << status.message;
    EXPECT_EQ(id, "2004030509070210");
    EXPECT_EQ(ReadFile(dir.file("meeting2004030509070210.mtg")), kBudgetBytes);
    EXPECT_EQ(store.Lookup(id).title, "Budget");
    EXPECT_EQ(sleeps, 0);
}

TEST_F(StoreTest, TwoAddsInOneSecondGetDifferentIds) {
    const MeetingId first = store.AddMeeting(WithId("", "one"));
    const MeetingId second = store.AddMeeting(WithId("", "two"));
    EXPECT_EQ(first, "2004030509070210");
    EXPECT_EQ(second, "2004030509070310");
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(store.Lookup(first).title, "one");
    EXPECT_EQ(store.Lookup(second).title, "two");
    EXPECT_EQ(DecodeMeeting(ReadFile(dir.file("meeting2004030509070210.mtg"))).title, "one");
}

TEST_F(StoreTest, AddSkipsAnIdThatOnlyExistsOnDisk) {
    Put("meeting2004030509070210.mtg", WithId("2004030509070210", "someone else's"));
    const MeetingId id = store.AddMeeting(WithId("", "mine"));
    EXPECT_EQ(id, "2004030509070310");
    EXPECT_EQ(DecodeMeeting(ReadFile(dir.file("meeting2004030509070210.mtg"))).title, "someone else's");
}

TEST_F(StoreTest, FailedWritesLeaveTheMapAlone) {
    store.AddMeeting(Budget());
    WriteFile(dir.file("file"), "x");
    folder = dir.file("file");  // a regular file in the folder's place: nothing can be created
    StoreStatus status;
    EXPECT_EQ(store.AddMeeting(WithId("", "lost"), &status), "");
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.message.empty());
    EXPECT_EQ(store.map().size(), 1u);

    MeetingRecord changed = Budget();
    changed.title = "changed";
    EXPECT_FALSE(store.ModifyMeeting(changed));
    EXPECT_EQ(store.Lookup(changed.id).title, "Budget");
    folder = dir.path();
    EXPECT_EQ(DecodeMeeting(ReadFile(dir.file("meeting2004030509070210.mtg"))).title, "Budget");
}

TEST_F(StoreTest, ModifyAddsMissingEntriesAndRefusesUnsafeIds) {
    ASSERT_TRUE(store.ModifyMeeting(Budget()));
    EXPECT_EQ(store.Lookup("2004030509070210").title, "Budget");
    for (const std::string id : {"", "..", "../escape", "a/b", " 2004030509070210"}) {
        const StoreStatus status = store.ModifyMeeting(WithId(id));
        EXPECT_FALSE(status) << id;
        EXPECT_FALSE(store.map().contains(id));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/../escape.mtg"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("meeting.mtg")));
}

TEST_F(StoreTest, DeleteRemovesAllFilesThenTheEntry) {
    ASSERT_TRUE(store.ModifyMeeting(Budget()));
    const std::string id = "2004030509070210";
    ASSERT_TRUE(WriteAgenda(folder, id, {}));
    ASSERT_TRUE(WriteAttendees(folder, id, {"Ann"}));
    ASSERT_TRUE(WriteTodos(folder, id, {}));
    ASSERT_TRUE(WriteMinutes(folder, id, {"m"}));
    EXPECT_TRUE(Exists("krx2004030509070210.krx"));
    // Surrounding spaces are dropped for the file names.
    const StoreStatus status = store.DeleteMeeting(" " + id + " ");
    ASSERT_TRUE(status) << status.message;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // The entry goes with its files, so the map still mirrors the folder.
    EXPECT_FALSE(store.map().contains(id));
    ASSERT_TRUE(store.ModifyMeeting(Budget()));
    ASSERT_TRUE(store.DeleteMeeting(id));  // no item files: still fine
    EXPECT_FALSE(store.map().contains(id));
}

TEST_F(StoreTest, DeleteFailureKeepsTheEntry) {
    ASSERT_TRUE(store.ModifyMeeting(Budget()));
    std::filesystem::remove(dir.file("meeting2004030509070210.mtg"));
    std::filesystem::create_directory(dir.file("meeting2004030509070210.mtg"));
    WriteFile(dir.file("meeting2004030509070210.mtg/keep"), "x");
    ASSERT_TRUE(WriteAgenda(folder, "2004030509070210", {}));
    ASSERT_TRUE(WriteMinutes(folder, "2004030509070210", {"kept"}));
    const StoreStatus status = store.DeleteMeeting("2004030509070210");
    EXPECT_FALSE(status);
    EXPECT_NE(status.path.find("meeting2004030509070210.mtg"), std::string::npos);
    EXPECT_TRUE(store.map().contains("2004030509070210"));
    // The failure is found before anything is removed: the meeting stays
    // whole, item files included, and nothing is left beside it.
    EXPECT_TRUE(Exists("agenda2004030509070210.agd"));
    EXPECT_EQ(ReadMinutes(folder, "2004030509070210").items, (Keys{"kept"}));
    EXPECT_TRUE(Exists("meeting2004030509070210.mtg/keep"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST_F(StoreTest, DeleteOfUnsafeIdTouchesNothing) {
    std::filesystem::create_directory(dir.file("sub"));
    WriteFile(dir.file("meeting.mtg"), "x");
    WriteFile(dir.file("agenda.agd"), "x");
    for (const std::string id : {"", " ", "..", " .. ", "/", "../sub"}) {
        EXPECT_FALSE(store.DeleteMeeting(id)) << id;
    }
    EXPECT_TRUE(Exists("meeting.mtg"));
    EXPECT_TRUE(Exists("agenda.agd"));
    EXPECT_TRUE(Exists("sub"));
}

TEST_F(StoreTest, EveryOperationReadsTheFolderAgain) {
    test::TempDir other;
    ASSERT_TRUE(store.ModifyMeeting(Budget()));
    folder = other.path();
    EXPECT_EQ(store.MeetingFileName("todo", "1", ".tdo"), other.file("todo1.tdo"));
    ASSERT_TRUE(store.ModifyMeeting(WithId("2004030509070310")));
    EXPECT_TRUE(std::filesystem::exists(other.file("meeting2004030509070310.mtg")));
    store.LoadAll();
    EXPECT_EQ(store.map().keys(), (Keys{"2004030509070310"}));
}

TEST_F(StoreTest, ReadAndWriteAgainIsByteIdentical) {
    // Odd status, a date the program would never write, and bytes that are
    // not UTF-8 all survive a load and a save.
    MeetingRecord r = Budget();
    r.date = OleDateTime(-1.2345678901234567, 5);
    r.notes = "caf\xE9\r\nline";
    r.iconIndex = -7;
    const std::string bytes = EncodeMeeting(r);
    WriteFile(dir.file("meeting2004030509070210.mtg"), bytes);
    store.LoadAll();
    ASSERT_TRUE(store.ModifyMeeting(store.Lookup(r.id)));
    EXPECT_EQ(ReadFile(dir.file("meeting2004030509070210.mtg")), bytes);
}

TEST_F(StoreTest, AMeetingFileLargerThanAnyMeetingIsDamagedAndNotRead) {
    // A sound record followed by a sparse tail: read whole it would load.
    Put("big.mtg", WithId("2004030509070310", "big"));
    ASSERT_EQ(::truncate(dir.file("big.mtg").c_str(), static_cast<off_t>(kMaxStoredFileBytes) + 1), 0);
    Put("good.mtg", Budget());
    store.LoadAll();
    EXPECT_EQ(store.map().keys(), (Keys{"2004030509070210"}));
    ASSERT_EQ(store.skippedFiles().size(), 1u);
    EXPECT_EQ(store.skippedFiles()[0].fileName, "big.mtg");
    EXPECT_NE(store.skippedFiles()[0].reason.find("larger than"), std::string::npos);
    // Exactly at the limit is still a (padded) meeting file.
    ASSERT_EQ(::truncate(dir.file("big.mtg").c_str(), static_cast<off_t>(kMaxStoredFileBytes)), 0);
    store.LoadAll();
    EXPECT_EQ(store.map().size(), 2u);
}

// Two programs adding meetings into one folder with clocks that agree: every
// add that reports success owns its file, and no meeting replaces another.
TEST(StoreRace, TwoAddersNeverTakeOneId) {
    test::TempDir dir;
    constexpr int kAdds = 150;
    auto adder = [&](char who) {
        MeetingStore store([&] { return dir.path(); });
        int tick = 0;
        auto clockAt = [&tick] {
            return DateParts{2004, 3, 5, 9 + tick / 3600, tick / 60 % 60, tick % 60};
        };
        store.setClock(clockAt, [&tick] { ++tick; });
        std::string log;
        for (int i = 0; i < kAdds; ++i) {
            const MeetingId id = store.AddMeeting(WithId("", std::string(1, who) + std::to_string(i)));
            if (!id.empty()) log += id + " " + who + std::to_string(i) + "\n";
        }
        WriteFile(dir.file(std::string("log-") + who), log);
    };
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            adder(c == 0 ? 'A' : 'B');
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int added = 0;
    for (const char* log : {"log-A", "log-B"}) {
        std::istringstream lines(ReadFile(dir.file(log)));
        std::string id, title;
        while (lines >> id >> title) {
            ++added;
            EXPECT_EQ(DecodeMeeting(ReadFile(dir.file("meeting" + id + ".mtg"))).title, title) << id;
        }
    }
    EXPECT_EQ(added, 2 * kAdds);
}

// Leftovers of writes that were killed: removed at load when their writer
// is gone or they are old; another live writer's fresh file stays.
TEST_F(StoreTest, LoadRemovesStaleTemporaryFilesOnly) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const long live = static_cast<long>(::getppid());
    const std::string deadTemp = TemporaryFileName("meeting2004030509070210.mtg", gone, 3);
    const std::string ownTemp = TemporaryFileName("todo2004030509070210.tdo", ::getpid(), 9);
    const std::string liveTemp = TemporaryFileName("agenda2004030509070210.agd", live, 1);
    const std::string oldTemp = TemporaryFileName("krx2004030509070210.krx", live, 2);
    const std::string notOurs = TemporaryFileName("notes.txt", gone, 1);
    for (const std::string& name : {deadTemp, ownTemp, liveTemp, oldTemp, notOurs}) WriteFile(dir.file(name), "x");
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(oldTemp).c_str(), anHourAgo, 0), 0);
    std::filesystem::create_directory(dir.file(TemporaryFileName("meeting1.mtg", gone, 4)));  // not a file
    Put("good.mtg", Budget());

    Keys stale{deadTemp, oldTemp, ownTemp};
    std::sort(stale.begin(), stale.end());
    EXPECT_EQ(StaleTemporaryFiles(dir.path()), stale);
    store.LoadAll();
    EXPECT_EQ(store.map().size(), 1u);
    EXPECT_FALSE(Exists(deadTemp));
    EXPECT_FALSE(Exists(ownTemp));
    EXPECT_FALSE(Exists(oldTemp));
    EXPECT_TRUE(Exists(liveTemp));
    EXPECT_TRUE(Exists(notOurs));
    EXPECT_TRUE(Exists(TemporaryFileName("meeting1.mtg", gone, 4)));
}

TEST(TemporaryNames, OnlyTheProgramsOwnPatternParses) {
    const auto parts = ParseTemporaryFileName(".meeting2004030509070210.mtg.4242-17.tmp");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->target, "meeting2004030509070210.mtg");
    EXPECT_EQ(parts->pid, 4242);
    for (const char* name : {"meeting2004030509070210.mtg.4242-17.tmp", ".meeting.mtg.4242.tmp",
                             ".meeting.mtg.x-1.tmp", ".meeting.mtg.1-x.tmp", ".notes.txt.1-1.tmp",
                             ".mtg.1-1.tmp", ".meeting.mtg.1-1.tmp.bak", ".meeting.mtg.99999999999-1.tmp"}) {
        EXPECT_FALSE(ParseTemporaryFileName(name)) << name;
    }
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

struct NoticeLog : StoreObserver {
    std::vector<std::string> seen;
    void StoreChanged(const StoreNotice& n) override {
        static const char* names[] = {"added", "modified", "deleted", "items", "reloaded"};
        seen.push_back(std::string(names[static_cast<int>(n.change)]) + " " + n.meetingId);
    }
};

TEST_F(StoreTest, ObserversHearOfEverySuccessfulChangeOnly) {
    NoticeLog log;
    store.AddObserver(&log);
    store.AddObserver(&log);  // once is enough
    const std::string id = store.AddMeeting(Budget());
    ASSERT_EQ(id, "2004030509070210");
    MeetingRecord changed = store.Lookup(id);
    changed.venue = "Room 4";
    ASSERT_TRUE(store.ModifyMeeting(changed));
    ASSERT_TRUE(store.WriteAgenda(id, {AgendaItem{OleDateTime::FromParts(2004, 1, 1, 9, 0, 0), "Open"}}));
    ASSERT_TRUE(store.WriteAttendees(" " + id, {"Ann"}));  // item files use the trimmed id
    store.LoadAll();
    ASSERT_TRUE(store.DeleteMeeting(id));
    EXPECT_EQ(log.seen, (std::vector<std::string>{"added " + id, "modified " + id, "items " + id, "items " + id,
                                                  "reloaded ", "deleted " + id}));

    // Failures are not announced.
    log.seen.clear();
    WriteFile(dir.file("file"), "x");
    folder = dir.file("file");
    EXPECT_FALSE(store.ModifyMeeting(changed));
    EXPECT_FALSE(store.WriteTodos(id, {}));
    EXPECT_TRUE(log.seen.empty());

    store.RemoveObserver(&log);
    folder = dir.path();
    store.AddMeeting(Budget());
    EXPECT_TRUE(log.seen.empty());
}

TEST_F(StoreTest, ItemFilesReadBackThroughTheStore) {
    const std::string id = store.AddMeeting(Budget());
    ASSERT_TRUE(store.WriteMinutes(id, {"one", "two"}));
    ASSERT_TRUE(store.WriteTodos(id, {TodoItem{"t", Low, 1}}));
    EXPECT_EQ(store.ReadMinutes(id).items, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(store.ReadTodos(id).items.at(0).priority, Low);
    EXPECT_TRUE(store.ReadAgenda(id).items.empty());
    EXPECT_TRUE(Exists("krx" + id + ".krx"));
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

// Loaded by a second store (as another thread does it), the meetings, the
// skipped files and the file a meeting came from pass to the store the
// program uses, which tells its observers; progress is told every thousand
// files and at the end, and a load told to stop keeps what it has read.
TEST_F(StoreTest, ALoadElsewhereIsTakenWholeAndReportsItsProgress) {
    for (int i = 0; i < 2500; ++i) {
        MeetingRecord r = Budget();
        r.id = FormatMeetingId({2004, 3, 5, 9, i / 60, i % 60});
        Put("meeting" + r.id + ".mtg", r);
    }
    Put("odd name.mtg", WithId("2004030510000010", "named oddly"));
    WriteFile(dir.file("cut.mtg"), kBudgetBytes.substr(0, 30));

    MeetingStore loader([this] { return folder; });
    std::vector<std::pair<std::size_t, std::size_t>> told;
    loader.setLoadProgress([&](std::size_t done, std::size_t total) {
        told.emplace_back(done, total);
        return true;
    });
    loader.LoadAll();
    using Told = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(told, (Told{{1000, 2502}, {2000, 2502}, {2502, 2502}}));

    NoticeLog log;
    store.AddObserver(&log);
    store.TakeLoaded(loader);
    store.RemoveObserver(&log);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"reloaded "}));
    EXPECT_EQ(store.map().size(), 2501u);
    EXPECT_EQ(store.index().entries().size(), 2501u);
    ASSERT_EQ(store.skippedFiles().size(), 1u);
    EXPECT_EQ(store.skippedFiles()[0].fileName, "cut.mtg");
    EXPECT_TRUE(loader.map().empty());
    EXPECT_TRUE(loader.skippedFiles().empty());
    // The oddly named file is still the one a change writes.
    EXPECT_EQ(store.MeetingFilePath("2004030510000010"), dir.file("odd name.mtg"));

    MeetingStore stopped([this] { return folder; });
    stopped.setLoadProgress([](std::size_t done, std::size_t) { return done < 1000; });
    stopped.LoadAll();
    EXPECT_EQ(stopped.map().size(), 999u);  // the first thousand files, cut.mtg among them
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

// Read in batches through io_uring or by plain calls, a folder loads the
// same: the same meetings, the same files skipped for the same reasons.
// The files mix what the quick read (one buffer, no size asked) leaves to
// the careful one: a meeting larger than the buffer, one larger than any
// meeting, one reached through a link, a pipe, an empty file and a cut one.
TEST_F(StoreTest, BatchedAndPlainReadingLoadTheSame) {
    Put("good.mtg", Budget());
    MeetingRecord longNotes = WithId("2004030509070310", "long");
    longNotes.notes = std::string(9000, 'n');
    Put("long.mtg", longNotes);
    Put("big.mtg", WithId("2004030509070410", "big"));
    ASSERT_EQ(::truncate(dir.file("big.mtg").c_str(), static_cast<off_t>(kMaxStoredFileBytes) + 1), 0);
    Put("target.txt", WithId("2004030509070510", "linked"));
    ASSERT_EQ(::symlink(dir.file("target.txt").c_str(), dir.file("link.mtg").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe.mtg").c_str(), 0600), 0);
    WriteFile(dir.file("empty.mtg"), "");
    WriteFile(dir.file("cut.mtg"), kBudgetBytes.substr(0, 30));
    for (int i = 0; i < 2100; ++i) {  // enough to be read in batches
        MeetingRecord r = Budget();
        r.id = FormatMeetingId({2005, 1, 1 + i / 1440, i / 60 % 24, i % 60, 0});
        Put("meeting" + r.id + ".mtg", r);
    }

    struct Outcome {
        Keys keys;
        std::vector<std::pair<std::string, std::string>> skipped;
        bool operator==(const Outcome&) const = default;
    };
    auto load = [&](bool batched) {
        SetBatchedReading(batched);
        store.LoadAll();
        Outcome o{store.map().keys(), {}};
        for (const SkippedFile& f : store.skippedFiles()) o.skipped.emplace_back(f.fileName, f.reason);
        return o;
    };
    const Outcome plain = load(false);
    const Outcome batched = load(true);
    SetBatchedReading(true);
    EXPECT_EQ(plain, batched);
    EXPECT_EQ(plain.keys.size(), 2103u);
    EXPECT_EQ(store.Lookup("2004030509070310").notes.size(), 9000u);
    EXPECT_EQ(store.Lookup("2004030509070510").title, "linked");
    std::vector<std::string> skippedNames;
    for (const auto& [name, reason] : plain.skipped) skippedNames.push_back(name);
    EXPECT_EQ(skippedNames, (Keys{"big.mtg", "cut.mtg", "empty.mtg"}));

    // The switch decides which way a reader goes; io_uring may be refused
    // here (a container's filter), which is the plain way again.
    SetBatchedReading(false);
    EXPECT_FALSE(FolderReader::BatchingAvailable());
    SetBatchedReading(true);
    if (!FolderReader::BatchingAvailable()) std::cout << "io_uring refused: only the plain way ran\n";
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

// A meeting that another store over the folder wrote, added or removed is
// read again alone, and this store's observers hear what it became; the
// oddly named file stays the one read, and a damaged file changes nothing.
TEST_F(StoreTest, AMeetingWrittenElsewhereIsReadAgainAlone) {
    Put("odd name.mtg", WithId("2004030510000010", "named oddly"));
    Put("meeting2004030511000010.mtg", WithId("2004030511000010", "kept"));
    store.LoadAll();
    MeetingStore other([this] { return folder; });
    other.LoadAll();
    NoticeLog log;
    store.AddObserver(&log);

    MeetingRecord renamed = other.Lookup("2004030510000010");
    renamed.title = "renamed";
    ASSERT_TRUE(other.ModifyMeeting(renamed));
    const std::string added = other.AddMeeting(Budget());
    ASSERT_TRUE(other.WriteMinutes("2004030511000010", {"noted"}));
    ASSERT_TRUE(other.DeleteMeeting("2004030511000010"));
    for (const std::string& id : {std::string("2004030510000010"), added, std::string("2004030511000010")})
        ASSERT_TRUE(store.ReloadMeeting(id)) << id;
    EXPECT_EQ(log.seen, (std::vector<std::string>{"modified 2004030510000010", "items 2004030510000010",
                                                  "added " + added, "items " + added, "deleted 2004030511000010"}));
    EXPECT_EQ(store.Lookup("2004030510000010").title, "renamed");
    EXPECT_EQ(store.Lookup(added).title, Budget().title);
    EXPECT_FALSE(store.map().contains("2004030511000010"));
    EXPECT_EQ(store.index().entries().size(), 2u);

    // Read again unchanged: only its items may have changed.
    log.seen.clear();
    ASSERT_TRUE(store.ReloadMeeting(added));
    ASSERT_TRUE(store.ReloadMeeting("2004030511000010"));  // gone, and not held
    EXPECT_EQ(log.seen, std::vector<std::string>{"items " + added});

    log.seen.clear();
    WriteFile(dir.file("odd name.mtg"), kBudgetBytes.substr(0, 30));
    EXPECT_FALSE(store.ReloadMeeting("2004030510000010"));
    EXPECT_EQ(store.Lookup("2004030510000010").title, "renamed");
    EXPECT_FALSE(store.ReloadMeeting(added + "/.."));
    EXPECT_TRUE(log.seen.empty());
    store.RemoveObserver(&log);
}

}  // namespace
}  // namespace krx
