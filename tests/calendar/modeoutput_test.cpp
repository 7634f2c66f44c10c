// The modes read the store's index rather than walking the map; on random
// stores, with changes between refreshes, every mode must show exactly what
// the plain walk of the map gives.
#include <gtest/gtest.h>

#include <random>

#include "calendar/day/daygeometry.h"
#include "calendar/day/daylistctrl.h"
#include "calendar/agenda/meetinglistctrl.h"
#include "calendar/agenda/meetinglistlogic.h"
#include "calendar/month/monthgrid.h"
#include "calendar/week/weekslots.h"
#include "document/datetext.h"
#include "tests/calendar/calendar_fixture.h"
#include "tests/support/plainwalks.h"

namespace krx {
namespace {

// Gives the expected agenda rows: visits every record, keeps those in the month and sorts at the
// end. ExpectSameRows compares by position, so rows with equal dates must also come out in the
// order this walk and SortByDate leave them in.
std::vector<MeetingListItem> PlainMonthRows(const MeetingMap& map, const OleDateTime& month) {
    std::vector<MeetingListItem> rows;
    map.forEach([&](std::string_view, const MeetingRecord& r) {
        if (!InSameMonth(r.date, month)) return;
        MeetingListItem item;
        item.id = r.id;
        item.title = r.title;
        item.when = ShortDateText(r.date) + QLatin1Char(' ') + ShortTimeText(r.date);
        item.venue = r.venue;
        item.date = r.date;
        item.iconIndex = r.iconIndex;
        rows.push_back(item);
    });
    SortByDate(rows);
    return rows;
}

// The minutes are dropped, so meetings at 9:00 and 9:45 are both added under hour 9, in the order
// of the walk.
DaySlotTable PlainDaySlots(const MeetingMap& map, const OleDateTime& day) {
    DaySlotTable table;
    map.forEach([&](std::string_view, const MeetingRecord& r) {
        if (r.date.sameDay(day)) table.add(r.date.hour(), DaySlot{r.id, r.title});
    });
    return table;
}

// A failed ASSERT leaves only this helper, not the calling test. The size check must come first,
// since the loop indexes both vectors by the size of one.
void ExpectSameRows(const std::vector<MeetingListItem>& got, const std::vector<MeetingListItem>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].id, want[i].id) << "row " << i;
        EXPECT_EQ(got[i].title, want[i].title);
        EXPECT_EQ(got[i].when, want[i].when);
        EXPECT_EQ(got[i].venue, want[i].venue);
        EXPECT_TRUE(got[i].date == want[i].date);
        EXPECT_EQ(got[i].iconIndex, want[i].iconIndex);
    }
}

void ExpectSameSlots(const DaySlotTable& got, const DaySlotTable& want) {
    // Numbers that hold no slot are probed as well, so a stray slot in either table is noticed.
    // Once both pointers are known to agree on null, testing `a` alone covers `b`.
    for (int n = 0; n < kDayRows * 10; ++n) {
        const DaySlot* a = got.find(n);
        const DaySlot* b = want.find(n);
        ASSERT_EQ(a == nullptr, b == nullptr) << "slot " << n;
        if (a) {
            EXPECT_EQ(a->id, b->id) << "slot " << n;
            EXPECT_EQ(a->title, b->title);
        }
    }
}

void ExpectSameWeek(const WeekSlotTable& got, const WeekSlotTable& want) {
    for (int hour = 0; hour < 24; ++hour) {
        for (int day = 0; day < 7; ++day) {
            ASSERT_EQ(got.count(hour, day), want.count(hour, day)) << hour << " " << day;
            for (int k = 0; k < 8; ++k) {
                // The key packs hour, day and place: hour 14, day 3, place 2 is 1432. Day and
                // place together reach at most 67, so keys of different hours never collide.
                const std::string* a = got.find(hour * 100 + day * 10 + k);
                const std::string* b = want.find(hour * 100 + day * 10 + k);
                ASSERT_EQ(a == nullptr, b == nullptr);
                if (a) {
                    EXPECT_EQ(*a, *b);
                }
            }
            // Only eight places an hour are probed above, so the overflow is compared on its own.
            EXPECT_EQ(got.overflow(hour, day), want.overflow(hour, day));
        }
    }
}

TEST(ModeOutput, EveryModeMatchesThePlainWalkOnRandomStores) {
    // The fixed seed repeats the same number sequence on each run, so a failing step can be
    // reproduced.
    std::mt19937 random(2004);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int store = 0; store < 3; ++store) {
        test::MeetingFixture f;
        f.host.store().LoadAll();
        CMeetingListCtrl agenda(&f.host);
        CDayListCtrl day(&f.host);
        agenda.SetUp();
        day.SetUp();
        std::vector<std::string> ids;
        // Few days and hours, so that hours overflow their eight slots and
        // equal times are common.
        auto date = [&] {
            if (pick(25) == 0) return OleDateTime(38000.25, static_cast<std::int32_t>(DateStatus::Invalid));
            // Gives 12 days of 3 hours each, with 8 possible times in an hour: four quarters, each
            // at second 0 or 30.
            return OleDateTime::FromParts(2004 + pick(2), 2 + pick(2), 1 + pick(3), 8 + pick(3), 15 * pick(4),
                                          pick(2) * 30);
        };
        for (int step = 0; step < 250; ++step) {
            const int action = pick(10);
            // Six in ten steps add, two modify, one deletes and one reloads. An empty `ids` forces
            // an add, because pick(0) would divide by zero.
            if (action < 6 || ids.empty()) {
                ids.push_back(f.add("t" + std::to_string(step), date(), "v" + std::to_string(pick(5)), pick(72)));
            } else if (action < 8) {
                MeetingRecord r = f.host.store().Lookup(ids[static_cast<std::size_t>(pick(static_cast<int>(ids.size())))]);
                // The new date can move the meeting to another day or month, and the longer title
                // exposes a mode that still shows the old text.
                r.date = date();
                r.title += "'";
                ASSERT_TRUE(f.host.store().ModifyMeeting(r));
            } else if (action < 9) {
                const auto k = static_cast<std::size_t>(pick(static_cast<int>(ids.size())));
                ASSERT_TRUE(f.host.store().DeleteMeeting(ids[k]));
                // Forgotten here too, or a later step could pick the deleted id and fail its
                // ASSERT.
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                // `ids` is kept across the reload, so later changes rely on every meeting coming
                // back under its id.
                f.host.store().LoadAll();
            }
            // Up to five changes pile up between two refreshes.
            if (step % 5 != 0) continue;
            // One date in twenty is invalid. It has no month grid, so that part is skipped, but
            // the agenda, day and week must still agree with the walk.
            const OleDateTime shown = pick(20) == 0 ? OleDateTime(0.0, static_cast<std::int32_t>(DateStatus::Invalid))
                                                    : OleDateTime::FromParts(2004 + pick(2), 2 + pick(2), 1 + pick(3), 12, 0, 0);
            const MeetingMap& map = f.host.store().map();
            agenda.FillMonthList(shown);
            ExpectSameRows(agenda.rows(), PlainMonthRows(map, shown));
            day.ShowDay(shown);
            ExpectSameSlots(day.slotTable(), PlainDaySlots(map, shown));
            const MeetingIndex& index = f.host.meetings().index();
            if (const auto grid = MonthGridOf(shown)) {
                EXPECT_EQ(CountMeetings(index, *grid), CountMeetings(map, *grid));
                // Every third cell is enough: 3 and 7 share no factor, so seven steps in a row
                // reach every weekday column. Cell 10, for example, is row 1, column 3.
                for (int cell = 0; cell < kMonthCells; cell += 3) {
                    const OleDateTime d = CellDate(*grid, {cell / 7, cell % 7});
                    EXPECT_EQ(MonthTipText(index, d), MonthTipText(map, d));
                }
            }
            ExpectSameWeek(BuildWeekSlotTable(index, shown), BuildWeekSlotTable(map, shown));
        }
    }
}

TEST(DateTextCache, GivesTheShortTextsOfEveryDayAndMinute) {
    DateTextCache cache;
    for (int round = 0; round < 2; ++round) {  // made, then handed out again
        for (int minute = 0; minute < 24 * 60; minute += 7) {
            // Minute 875, for example, gives 8 December, 14:35:59. The second round asks for the
            // same dates again, when the cache already holds texts.
            const OleDateTime d = OleDateTime::FromParts(2004, 1 + minute % 12, 1 + minute % 28, minute / 60, minute % 60, 59);
            EXPECT_EQ(cache.dateTime(d), ShortDateText(d) + " " + ShortTimeText(d));
        }
    }
    // Both texts are empty for an invalid date, which leaves just the blank between them.
    EXPECT_EQ(cache.dateTime(OleDateTime(0.0, static_cast<std::int32_t>(DateStatus::Invalid))), " ");
    // A literal text, because the loop above only compares the cache with the functions it must
    // agree with.
    EXPECT_EQ(cache.dateTime(OleDateTime::FromParts(2004, 3, 9, 14, 30, 0)), "3/9/04 2:30 PM");
}

}  // namespace
}  // namespace krx
