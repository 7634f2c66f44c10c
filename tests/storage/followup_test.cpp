// Making a follow-up meeting from a meeting and storing it as one whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "storage/followup.h"
#include "storage/meetingstore.h"
#include "storage_support.h"

namespace krx {
namespace {

namespace fs = std::filesystem;
const std::string kSource = "2026012810000010";
const std::string kNew = "2099010100000010";  // what the fixed clock gives

// Keeps a store in a temporary folder with its clock stopped at the start of 2099, so the id of
// the next new meeting is known beforehand as kNew. Tests use that to look the follow-up up and to
// block one of its files in advance.
class FollowUpTest : public ::testing::Test {
protected:
    FollowUpTest() : store([this] { return dir.path(); }) {
        store.setClock([] { return DateParts{2099, 1, 1, 0, 0, 0}; }, [] {});
    }

    void PutSource(OleDateTime date) {
        MeetingRecord r;
        r.id = kSource;
        r.reference = "M-12";
        r.date = date;
        r.title = "Caf\xE9 board";  // an older Windows-1252 title
        r.venue = "Room 4";
        r.presidedBy = "Ann";
        r.notes = "old notes";
        r.iconIndex = 3;
        ASSERT_TRUE(store.CommitMeeting(kSource, {r, std::vector<AgendaItem>{}, std::vector<std::string>{"Ann", "Bo"},
                                                  std::vector<std::string>{"minute"},
                                                  std::vector<TodoItem>{{"send plan", Low, 0},
                                                                        {"book room", Medium, 1},
                                                                        {"call Bo", High, 0}}}));
        store.LoadAll();
    }
    // Sorted because a directory iterator gives no fixed order, and tests compare whole lists from
    // before and after.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before the store, whose callback reads it, so the folder is created first and
    // removed last.
    test::TempDir dir;
    MeetingStore store;
};

TEST_F(FollowUpTest, CarriesTheDetailsAttendeesAndOpenTodosAndLeavesTheSource) {
    PutSource(OleDateTime::FromParts(2026, 1, 28, 10, 0, 0));
    const auto before = store.SnapshotMeeting(kSource);

    const FollowUpResult made = AddFollowUp(store, kSource, std::nullopt, "28/01/2026");
    ASSERT_EQ(made.problem, FollowUpProblem::None) << made.status.message;
    ASSERT_EQ(made.id, kNew);

    // A second store reads the folder afresh, so the checks see what reached the disk and not what
    // the first store remembers.
    MeetingStore reread([this] { return dir.path(); });
    reread.LoadAll();
    const MeetingRecord r = reread.Lookup(kNew);
    EXPECT_EQ(r.date, OleDateTime::FromParts(2026, 2, 4, 10, 0, 0));
    // The title keeps its single Windows-1252 byte E9, while the notes below carry the same letter
    // as the UTF-8 pair C3 A9: the title is copied byte for byte, but converted when it is built
    // into the notes.
    EXPECT_EQ(r.title, "Caf\xE9 board");
    EXPECT_EQ(r.venue, "Room 4");
    EXPECT_EQ(r.presidedBy, "Ann");
    EXPECT_EQ(r.iconIndex, 3);
    EXPECT_EQ(r.reference, "");  // the source's own reference names the source
    EXPECT_EQ(r.notes, "Follow-up of Caf\xC3\xA9 board, 28/01/2026");
    EXPECT_EQ(reread.ReadAttendees(kNew).items, (std::vector<std::string>{"Ann", "Bo"}));
    const std::vector<TodoItem> todos = reread.ReadTodos(kNew).items;
    ASSERT_EQ(todos.size(), 2u);
    EXPECT_EQ(todos[0].text, "send plan");
    EXPECT_EQ(todos[0].priority, Low);
    EXPECT_EQ(todos[1].text, "call Bo");
    EXPECT_EQ(todos[1].priority, High);
    // The source has one minute; minutes belong to the meeting that was held and are not carried
    // over.
    EXPECT_TRUE(reread.ReadMinutes(kNew).items.empty());

    EXPECT_EQ(reread.SnapshotMeeting(kSource), before);
    EXPECT_TRUE(reread.InterruptedAdds().empty());
    for (const std::string& name : Names()) EXPECT_NE(name.front(), '.') << name;  // no mark, no journal
}

TEST_F(FollowUpTest, MovesTheAgendaByTheMeetingsOffset) {
    struct Case {
        const char* what;
        OleDateTime source;
        std::optional<OleDateTime> date;
        OleDateTime expectedMeeting;
    };
    // Without a given date the offset is 7 days, or 604800 seconds; over the leap day, 26 + 7 =
    // 33, less February's 29 days, gives 4 March. The last case goes back 3 days and forward 4 h
    // 15 min, or -243900 seconds, so its late item moves from 2 March 23:50 to 28 February 04:05,
    // past midnight.
    const Case cases[] = {
        {"a week over a month end", OleDateTime::FromParts(2026, 1, 28, 10, 0, 0), std::nullopt,
         OleDateTime::FromParts(2026, 2, 4, 10, 0, 0)},
        {"a week over a year end", OleDateTime::FromParts(2026, 12, 28, 10, 0, 0), std::nullopt,
         OleDateTime::FromParts(2027, 1, 4, 10, 0, 0)},
        {"a week over a leap day", OleDateTime::FromParts(2024, 2, 26, 10, 0, 0), std::nullopt,
         OleDateTime::FromParts(2024, 3, 4, 10, 0, 0)},
        {"a given date back over a month end, later in the day", OleDateTime::FromParts(2026, 3, 2, 10, 0, 0),
         OleDateTime::FromParts(2026, 2, 27, 14, 15, 0), OleDateTime::FromParts(2026, 2, 27, 14, 15, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<AgendaItem> agenda = {
            {c.source.withTime(9, 30, 0), "opening"},
            {c.source.withTime(23, 50, 0), "late"},
            {OleDateTime(1.0, 1), "kept as it is"},
        };
        const std::optional<FollowUp> f = MakeFollowUp(MeetingRecord{kSource, "", c.source, "T", "", "", "", 0},
                                                       agenda, {}, {}, c.date, "d");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->record.date, c.expectedMeeting);
        // secondsSince gives an optional; it can be dereferenced here because every case has two
        // valid dates.
        const long long offset = *c.expectedMeeting.secondsSince(c.source);
        ASSERT_EQ(f->agenda.size(), 3u);
        EXPECT_EQ(f->agenda[0].time, *agenda[0].time.addSeconds(offset));
        EXPECT_EQ(f->agenda[1].time, *agenda[1].time.addSeconds(offset));
        EXPECT_EQ(f->agenda[2].time, agenda[2].time);
        EXPECT_EQ(f->agenda[1].text, "late");
    }
    // A week from the 28th at 10:00 lands on the 4th; the late item on the 4th at 23:50.
    const auto moved = MakeFollowUp(MeetingRecord{kSource, "", OleDateTime::FromParts(2026, 1, 28, 10, 0, 0), "T",
                                                  "", "", "", 0},
                                    {{OleDateTime::FromParts(2026, 1, 28, 23, 50, 0), "late"}}, {}, {}, std::nullopt, "d");
    ASSERT_TRUE(moved);
    // The loop above works out its expected times with addSeconds; this check names the date
    // outright, so a mistake in that arithmetic would show.
    EXPECT_EQ(moved->agenda[0].time.parts(), (DateParts{2026, 2, 4, 23, 50, 0}));
}

TEST_F(FollowUpTest, SourceWithoutDateFollowsUpAtTheGivenDate) {
    const OleDateTime noDate(0.0, 2);
    const OleDateTime given = OleDateTime::FromParts(2026, 2, 4, 10, 0, 0);
    // With no source date there is no offset to count, so the meeting takes the given date and the
    // agenda times stay as they are. The empty date text also drops the comma from the notes.
    const std::optional<FollowUp> f = MakeFollowUp(MeetingRecord{kSource, "", noDate, "T", "", "", "", 0},
                                                   {{noDate.withTime(9, 0, 0), "kept"}}, {}, {}, given, "");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->record.date, given);
    EXPECT_EQ(f->record.notes, "Follow-up of T");
    EXPECT_EQ(f->agenda[0].time, noDate.withTime(9, 0, 0));
}

TEST_F(FollowUpTest, MakesNothingWhenItCannot) {
    // An unknown meeting, and one without a date to count a week from.
    EXPECT_EQ(AddFollowUp(store, kSource, std::nullopt, "d").problem, FollowUpProblem::UnknownMeeting);
    PutSource(OleDateTime(0.0, 2));
    EXPECT_EQ(AddFollowUp(store, kSource, std::nullopt, "d").problem, FollowUpProblem::NoDate);
    // The folder as it must look after each failure below: no file of a half-made follow-up may
    // remain.
    const std::vector<std::string> sourceOnly = Names();

    // A damaged todo file: the todos after the break would be lost.
    const std::string todoPath = ItemFileName(dir.path(), ItemKind::Todos, kSource);
    const std::string todoBytes = test::ReadFile(todoPath);
    test::WriteFile(todoPath, todoBytes.substr(0, todoBytes.size() - 3));
    // A date is given this time, so the missing source date cannot be the reason for the refusal.
    const FollowUpResult damaged = AddFollowUp(store, kSource, OleDateTime::FromParts(2026, 2, 4, 10, 0, 0), "d");
    EXPECT_EQ(damaged.problem, FollowUpProblem::DamagedList);
    EXPECT_EQ(damaged.status.path, todoPath);
    EXPECT_EQ(Names(), sourceOnly);
    // Restored so that the next attempt gets past reading the lists and fails only when writing.
    test::WriteFile(todoPath, todoBytes);

    // A list that cannot be written takes the new meeting file with it.
    fs::create_directory(ItemFileName(dir.path(), ItemKind::Todos, kNew));
    const FollowUpResult failed = AddFollowUp(store, kSource, OleDateTime::FromParts(2026, 2, 4, 10, 0, 0), "d");
    EXPECT_EQ(failed.problem, FollowUpProblem::WriteFailed);
    EXPECT_TRUE(failed.id.empty());
    EXPECT_FALSE(store.map().contains(kNew));
    // The test made this obstacle itself, so it goes before the names are compared.
    fs::remove(ItemFileName(dir.path(), ItemKind::Todos, kNew));
    EXPECT_EQ(Names(), sourceOnly);
}

}  // namespace
}  // namespace krx
