// When reminders come: the plan over the index, and the one timer that
// follows the store's changes, both on a fake clock.
#include <QCoreApplication>
#include <deque>

#include "shell/reminders.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

DateParts At(int h, int mi, int s = 0) { return DateParts{2030, 5, 6, h, mi, s}; }
const LocalSeconds T = LocalSecondsOf(At(10, 0));

TEST(LocalSeconds, CountCalendarDaysAndTimes) {
    EXPECT_EQ(LocalSecondsOf(DateParts{1970, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(LocalSecondsOf(DateParts{2024, 3, 1, 0, 0, 0}) - LocalSecondsOf(DateParts{2024, 2, 28, 0, 0, 0}),
              2 * 86400);  // a leap year
    EXPECT_EQ(LocalSecondsOf(DateParts{2031, 1, 1, 0, 0, 5}) - LocalSecondsOf(DateParts{2030, 12, 31, 23, 59, 0}), 65);
    EXPECT_EQ(LocalSecondsOf(DateParts{1899, 12, 31, 0, 0, 0}) - LocalSecondsOf(DateParts{1899, 12, 30, 0, 0, 0}), 86400);
    // The index's fields give the same time as the date they came from.
    const OleDateTime date = OleDateTime::FromParts(2030, 5, 6, 10, 2, 30);
    EXPECT_EQ(StartOf(IndexDate(date)), LocalSecondsOf(*date.parts()));
    EXPECT_EQ(StartOf(IndexDate(OleDateTime(0.0, static_cast<std::int32_t>(DateStatus::Invalid)))), std::nullopt);
}

// Meetings for the plan: records kept alive beside their index entries.
struct Meetings {
    std::deque<MeetingRecord> records;
    std::vector<IndexedMeeting> index;
    void add(const std::string& id, const OleDateTime& date) {
        MeetingRecord& r = records.emplace_back();
        r.id = id;
        r.date = date;
        IndexedMeeting e = IndexDate(date);
        e.record = &r;
        index.push_back(e);
    }
    void add(const std::string& id, DateParts p) { add(id, OleDateTime::FromParts(p)); }
};

std::vector<std::string> Ids(const ReminderPlan& plan) {
    std::vector<std::string> ids;
    for (const DueReminder& d : plan.due) ids.push_back(d.record->id);
    return ids;
}

// One-minute lead, now = 10:00:00.
TEST(ReminderPlan, DueMeetingsAndTheNextOne) {
    struct Case {
        const char* what;
        DateParts start;
        LocalSeconds programStart;
        bool due;
    };
    const Case cases[] = {
        {"two minutes ahead: not yet", At(10, 2), T - 600, false},
        {"exactly the lead ahead", At(10, 1), T - 600, true},
        {"half a minute ahead", At(10, 0, 30), T - 600, true},
        {"starting now", At(10, 0), T, true},
        {"started half a minute ago, program running (late check)", At(9, 59, 30), T - 600, true},
        {"started half a minute ago, before the program", At(9, 59, 30), T - 10, false},
        {"started a minute and a half ago (after sleep)", At(9, 58, 30), T - 600, false},
    };
    for (const Case& c : cases) {
        Meetings m;
        m.add("a", c.start);
        const ReminderPlan plan = PlanReminders(m.index, T, 60, EarliestRemindedStart(c.programStart, T), {});
        EXPECT_EQ(plan.due.size(), c.due ? 1u : 0u) << c.what;
        EXPECT_EQ(plan.next.has_value(), !c.due && LocalSecondsOf(c.start) > T) << c.what;
    }
}

TEST(ReminderPlan, OncePerMeetingAndStartTime) {
    Meetings m;
    m.add("early", At(10, 0, 40));
    m.add("moved", At(10, 0, 50));
    m.add("later", At(10, 20));
    m.add("soon", At(10, 5));
    m.add("shown", At(10, 3));
    m.add("bad", OleDateTime(0.0, static_cast<std::int32_t>(DateStatus::Invalid)));
    RemindedMeetings reminded;
    reminded.add("early", LocalSecondsOf(At(10, 0, 40)));
    reminded.add("moved", LocalSecondsOf(At(9, 30)));  // reminded of at its old time
    reminded.add("shown", LocalSecondsOf(At(10, 3)));  // a shorter lead does not remind again
    const ReminderPlan plan = PlanReminders(m.index, T, 60, T, reminded);
    EXPECT_EQ(Ids(plan), std::vector<std::string>{"moved"});
    EXPECT_EQ(plan.next, LocalSecondsOf(At(10, 4)));

    // Several due at once come in order of their starts.
    Meetings both;
    both.add("b", At(10, 0, 50));
    both.add("a", At(10, 0, 20));
    EXPECT_EQ(Ids(PlanReminders(both.index, T, 60, T, {})), (std::vector<std::string>{"a", "b"}));

    reminded.forgetBefore(LocalSecondsOf(At(10, 0)));
    EXPECT_EQ(reminded.size(), 2u);
    EXPECT_TRUE(reminded.contains("shown", LocalSecondsOf(At(10, 3))));
}

// One-minute lead, now = 10:00:00, the program started at 9:00, the next
// reminder at 10:05 (for 10:06).
TEST(ReminderPlan, OnlyStartsUpToTheNextReminderCanChangeIt) {
    const LocalSeconds earliest = LocalSecondsOf(At(9, 0)), next = LocalSecondsOf(At(10, 5));
    struct Case {
        std::optional<LocalSeconds> start;
        std::optional<LocalSeconds> next;
        bool changes;
    } cases[] = {
        {std::nullopt, next, false},
        {LocalSecondsOf(At(8, 59)), next, false},   // before the program started
        {LocalSecondsOf(At(9, 30)), next, true},    // due now (not given yet, or given)
        {LocalSecondsOf(At(10, 1)), next, true},    // due exactly now
        {LocalSecondsOf(At(10, 4)), next, true},    // before the next
        {LocalSecondsOf(At(10, 6)), next, true},    // the next one itself
        {LocalSecondsOf(At(10, 6, 1)), next, false},
        {LocalSecondsOf(At(23, 0)), next, false},
        {LocalSecondsOf(At(23, 0)), std::nullopt, true},  // nothing was coming
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartCanChangePlan(c.start, T, 60, earliest, c.next), c.changes)
            << (c.start ? *c.start - T : -1) << " " << c.next.has_value();
}

// The scheduler on a real store with a fake clock.
class RemindersTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        // New ids from a clock that moves on by itself, not by waiting.
        store->setClock([this] { return DateParts{2030, 1, 1, 0, 0, idSecond++ % 60}; }, [] {});
        reminders = std::make_unique<CReminders>(*store, [this] { return now; });
        store->AddObserver(reminders.get());
        reminders->remind = [this](const MeetingRecord& r) { given.push_back(r.id); };
        reminders->SetLeadMinutes(1);
    }
    void TearDown() override {
        store->RemoveObserver(reminders.get());
        ShellTest::TearDown();
    }
    std::string Add(DateParts when) {
        MeetingRecord r;
        r.title = "Budget";
        r.date = OleDateTime::FromParts(when);
        return store->AddMeeting(r);
    }
    void Move(const std::string& id, DateParts when) {
        MeetingRecord r = store->Lookup(id);
        r.date = OleDateTime::FromParts(when);
        ASSERT_TRUE(store->ModifyMeeting(r).ok);
    }
    void CheckAt(LocalSeconds t) {
        now = t;
        reminders->Check();
    }

    LocalSeconds now = T;
    int idSecond = 0;
    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CReminders> reminders;
    std::vector<std::string> given;
};

TEST_F(RemindersTest, OneReminderAtTheLeadBeforeTheStart) {
    const std::string id = Add(At(10, 2));
    EXPECT_EQ(reminders->nextDue(), T + 60);
    EXPECT_TRUE(reminders->timer().isActive());
    EXPECT_EQ(reminders->timer().interval(), 60 * 1000);
    CheckAt(T + 59);
    EXPECT_TRUE(given.empty());
    CheckAt(T + 60);
    EXPECT_EQ(given, std::vector<std::string>{id});
    CheckAt(T + 90);
    CheckAt(T + 125);
    EXPECT_EQ(given.size(), 1u);
    EXPECT_FALSE(reminders->timer().isActive());  // nothing left to wait for
}

TEST_F(RemindersTest, ChangesRescheduleAtOnce) {
    const std::string moved = Add(At(10, 2));
    const std::string deleted = Add(At(10, 3));
    Move(moved, At(10, 10));
    EXPECT_EQ(reminders->nextDue(), LocalSecondsOf(At(10, 2)));
    ASSERT_TRUE(store->DeleteMeeting(deleted).ok);
    EXPECT_EQ(reminders->nextDue(), LocalSecondsOf(At(10, 9)));
    CheckAt(LocalSecondsOf(At(10, 9)));
    EXPECT_EQ(given, std::vector<std::string>{moved});
    // Moved later after its reminder: reminded again at the new time.
    Move(moved, At(10, 30));
    CheckAt(LocalSecondsOf(At(10, 29)));
    EXPECT_EQ(given, (std::vector<std::string>{moved, moved}));
    // Moved into the lead: reminded at once.
    const std::string soon = Add(At(11, 0));
    Move(soon, At(10, 29, 30));
    EXPECT_EQ(given, (std::vector<std::string>{moved, moved, soon}));
}

TEST_F(RemindersTest, TheIndexIsWalkedOncePerChangeThatCanMoveAReminder) {
    const std::string id = Add(At(10, 2));
    const unsigned walks = reminders->walks();
    CheckAt(T + 10);  // waking up before the reminder is due walks nothing
    MeetingRecord r = store->Lookup(id);
    r.title = "Renamed";
    ASSERT_TRUE(store->ModifyMeeting(r).ok);
    ASSERT_TRUE(store->WriteAgenda(id, {AgendaItem{OleDateTime::FromParts(At(10, 2)), "Figures"}}).ok);
    EXPECT_EQ(reminders->walks(), walks);
    Move(id, At(10, 5));
    EXPECT_EQ(reminders->walks(), walks + 1);
    // Meetings that cannot come before the next reminder: before the
    // program's start, or after the next one, before and after the move.
    const std::string past = Add(DateParts{2029, 1, 1, 9, 0, 0});
    const std::string later = Add(At(12, 0));
    const unsigned before = reminders->walks();
    Move(past, DateParts{2029, 1, 2, 9, 0, 0});
    Move(later, At(13, 0));
    ASSERT_TRUE(store->DeleteMeeting(later).ok);
    EXPECT_EQ(reminders->walks(), before);
    EXPECT_EQ(reminders->nextDue(), LocalSecondsOf(At(10, 4)));
    // One moved before the next reminder, and the next one moved away.
    Move(past, At(10, 3));
    EXPECT_EQ(reminders->nextDue(), LocalSecondsOf(At(10, 2)));
    Move(past, At(11, 0));
    EXPECT_EQ(reminders->nextDue(), LocalSecondsOf(At(10, 4)));
    EXPECT_EQ(reminders->walks(), before + 2);
}

TEST_F(RemindersTest, OffMeansNoTimerAndNoReminders) {
    Add(At(10, 0, 30));
    EXPECT_EQ(given.size(), 1u);  // inside the lead when added
    reminders->SetLeadMinutes(0);
    Add(At(10, 0, 40));
    EXPECT_FALSE(reminders->timer().isActive());
    EXPECT_EQ(reminders->nextDue(), std::nullopt);
    // Switched on again: still once per meeting.
    reminders->SetLeadMinutes(5);
    EXPECT_EQ(given.size(), 2u);
}

// Only meetings still ahead after a long sleep, or started within the last
// minute; none that started before the program did.
TEST_F(RemindersTest, LateChecksAndTheProgramsStart) {
    const std::string past = Add(At(9, 59, 50));
    EXPECT_TRUE(given.empty());  // started before the program
    const std::string a = Add(At(10, 30));
    const std::string b = Add(At(10, 31, 30));
    const std::string c = Add(At(10, 40));
    CheckAt(LocalSecondsOf(At(10, 32)));  // the timer comes late after a sleep
    EXPECT_EQ(given, std::vector<std::string>{b});
    // Restarted at 10:39:30 with the 10:40 meeting inside the lead.
    now = LocalSecondsOf(At(10, 39, 30));
    CReminders restarted(*store, [this] { return now; });
    std::vector<std::string> second;
    restarted.remind = [&](const MeetingRecord& r) { second.push_back(r.id); };
    restarted.SetLeadMinutes(1);
    EXPECT_EQ(second, std::vector<std::string>{c});
    (void)past;
    (void)a;
}

}  // namespace
}  // namespace krx::test
