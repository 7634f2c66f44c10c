// Week mode without widgets: which meetings land in which cell, the box
// layout, what a point hits, and the dates a drop, a key and a double-click give.
#include "calendar/week/weekgrid.h"

#include <gtest/gtest.h>

#include "tests/calendar/calendar_fixture.h"
#include "tests/support/plainwalks.h"

namespace krx {
namespace {

using test::At;

// Wednesday 10 March 2004: the week runs Sunday 7 to Saturday 13 March.
const OleDateTime kWed = At(2004, 3, 10, 15, 20);

int SlotOf(const WeekSlotTable& t, const std::string& id) {
    for (int h = 0; h < kWeekRows; ++h)
        for (int d = 0; d < kWeekDays; ++d)
            for (int k = 0; k < kWeekSlotsPerCell; ++k)
                if (const std::string* s = t.find(WeekSlotTable::SlotNumber(h, d, k)); s && *s == id)
                    return WeekSlotTable::SlotNumber(h, d, k);
    return -1;
}

TEST(WeekSlots, WeekBoundsAndPlaces) {
    test::MeetingFixture f;
    const std::string late = f.add("late", OleDateTime::FromParts(2004, 3, 13, 23, 30, 0));
    const std::string next = f.add("next", At(2004, 3, 14, 0, 0));    // next Sunday 00:00
    const std::string first = f.add("first", At(2004, 3, 7, 0, 0));   // this Sunday 00:00
    const std::string before = f.add("before", OleDateTime::FromParts(2004, 3, 6, 23, 59, 59));
    const std::string tue = f.add("tue", OleDateTime::FromParts(2004, 3, 9, 10, 15, 0));
    const WeekSlotTable t = BuildWeekSlotTable(f.host.meetings().map(), kWed);
    EXPECT_EQ(SlotOf(t, late), 2360);  // row 23, Saturday
    EXPECT_EQ(SlotOf(t, next), -1);
    EXPECT_EQ(SlotOf(t, first), 0);
    EXPECT_EQ(SlotOf(t, before), -1);
    EXPECT_EQ(SlotOf(t, tue), 1020);
    EXPECT_TRUE(WeekStart(kWed)->sameDay(At(2004, 3, 7)));
    EXPECT_EQ(WeekStart(kWed)->hour(), 0);
    // Weeks across a month and a year end; a date that is not valid has no week.
    EXPECT_TRUE(WeekStart(At(2004, 4, 3, 12))->sameDay(At(2004, 3, 28)));
    EXPECT_TRUE(WeekStart(At(2005, 1, 1))->sameDay(At(2004, 12, 26)));
    EXPECT_FALSE(WeekStart(OleDateTime(0.0, 1)));
    // A time that rounds up to the next midnight belongs to the day it rounds to.
    const OleDateTime almost(At(2004, 3, 14).value() - 0.1 / 86400, 0);
    EXPECT_FALSE(PlaceInWeek(*WeekStart(kWed), almost));
    // Around and before 1900, where date values run negative.
    const OleDateTime sunday1899 = *WeekStart(At(1899, 12, 30));
    EXPECT_TRUE(sunday1899.sameDay(At(1899, 12, 24)));
    for (const auto& [date, place] : {std::pair{At(1899, 12, 24, 6, 0), WeekPlace{6, 0}},
                                      std::pair{At(1899, 12, 29, 18, 0), WeekPlace{18, 5}},
                                      std::pair{At(1899, 12, 30, 6, 0), WeekPlace{6, 6}}})
        EXPECT_EQ(PlaceInWeek(sunday1899, date), place) << place.day;
    EXPECT_FALSE(PlaceInWeek(sunday1899, At(1899, 12, 23, 23, 0)));
    EXPECT_FALSE(PlaceInWeek(sunday1899, At(1899, 12, 31, 0, 0)));
}

TEST(WeekSlots, NinthMeetingOfACellGoesToTheOverflowInMapOrder) {
    test::MeetingFixture f;
    for (int i = 0; i < 10; ++i) f.add("m" + std::to_string(i), At(2004, 3, 9, 10, i));
    f.add("other hour", At(2004, 3, 9, 11, 0));
    const WeekSlotTable t = BuildWeekSlotTable(f.host.meetings().map(), kWed);
    EXPECT_EQ(t.count(10, 2), 8);
    EXPECT_EQ(t.count(11, 2), 1);
    const std::vector<std::string> order = f.host.meetings().map().keys();
    std::vector<std::string> inHour;
    for (const auto& id : order)
        if (f.host.meetings().Lookup(id).date.hour() == 10) inHour.push_back(id);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(*t.find(1020 + k), inHour[static_cast<std::size_t>(k)]);
    EXPECT_EQ(t.overflow(10, 2), (std::vector<std::string>{inHour[8], inHour[9]}));
    EXPECT_TRUE(t.overflow(11, 2).empty());
    EXPECT_EQ(t.locate(inHour[3]), (WeekSlotTable::Ref{10, 2, 3}));
    EXPECT_EQ(t.locate(inHour[9]), (WeekSlotTable::Ref{10, 2, 9}));  // the second left out
    EXPECT_FALSE(t.locate("2099010100000010"));
    EXPECT_FALSE(t.locate(""));
    EXPECT_EQ(t.find(1028), nullptr);  // not a slot
    EXPECT_EQ(t.find(-1), nullptr);
}

TEST(WeekGeometry, CellsAndColumns) {
    EXPECT_EQ(WeekDayColumnWidth(710), 99);  // a 995-pixel frame: (995 x 5 / 7 - 15) / 7
    EXPECT_EQ(WeekCellRect({0, 0}, 99, 0), (EdgeRect{0, 0, 15, 30}));
    EXPECT_EQ(WeekCellRect({14, 5}, 99, 300), (EdgeRect{15 + 4 * 99, 120, 15 + 5 * 99, 150}));
    struct Case { int x, y; std::optional<WeekCell> cell; };
    for (const Case c : {Case{0, 0, WeekCell{0, 0}}, Case{14, 29, WeekCell{0, 0}}, Case{15, 30, WeekCell{1, 1}},
                         Case{15 + 7 * 99 - 1, 719, WeekCell{23, 7}}, Case{15 + 7 * 99, 10, std::nullopt},
                         Case{-1, 10, std::nullopt}, Case{20, 720, std::nullopt}, Case{20, -1, std::nullopt}})
        EXPECT_EQ(WeekCellAt(c.x, c.y, 99, 0), c.cell) << c.x << "," << c.y;
    EXPECT_EQ(WeekCellAt(20, 0, 99, 45), (WeekCell{1, 1}));
    EXPECT_EQ(WeekHourText(0), "12");
    EXPECT_EQ(WeekHourText(1), "1");
    EXPECT_EQ(WeekHourText(12), "12");
    EXPECT_EQ(WeekHourText(23), "11");
}

// Boxes of a 99-pixel cell at (115, 60): one, two, three and eight meetings.
TEST(WeekGeometry, BoxLayout) {
    const EdgeRect r{115, 60, 214, 90};
    struct Case { int n, k; EdgeRect box; };
    for (const Case c : {Case{1, 0, {114, 60, 213, 75}},                          // one box as wide as the cell
                         Case{2, 0, {114, 60, 213, 75}}, Case{2, 1, {114, 75, 213, 90}},
                         Case{3, 0, {114, 60, 163, 75}}, Case{3, 1, {163, 60, 212, 75}},
                         Case{3, 2, {114, 75, 163, 90}},                          // under the first
                         Case{8, 0, {114, 60, 138, 75}}, Case{8, 3, {186, 60, 210, 75}},
                         Case{8, 4, {114, 75, 138, 90}}, Case{8, 7, {186, 75, 210, 90}}}) {
        EXPECT_EQ(WeekBoxRect(r, c.n, c.k), c.box) << c.n << " boxes, slot " << c.k;
    }
    EXPECT_EQ(WeekIconPos(r, 3, 1), QPoint(115 + 49 + 2, 61));
    EXPECT_EQ(WeekIconPos(r, 3, 2), QPoint(117, 76));
}

TEST(WeekGeometry, HitTests) {
    const EdgeRect r{115, 60, 214, 90};
    struct Case { int n, x, y, slot; };
    for (const Case c : {
             Case{1, 30, 5, 0}, Case{1, 30, 20, 1},   // nothing under the lone box: slot 1 is empty
             Case{2, 30, 15, 0}, Case{2, 30, 16, 1},  // the lines part below y = 15
             Case{3, 10, 5, 0}, Case{3, 60, 5, 1}, Case{3, 10, 20, 2}, Case{3, 60, 20, 3},
             Case{3, 49, 5, 0},                        // on the edge between two boxes: the first
             Case{3, 0, 20, 0},                        // on the cell's left edge: the first
             Case{3, 98, 5, 0},                        // right of the last box
             Case{8, 25, 5, 1}, Case{8, 80, 25, 7}, Case{8, 72, 25, 0}, Case{8, 96, 25, 0},
             Case{8, 99, 5, -1}, Case{8, 10, 30, -1}, Case{8, -1, 5, -1}, Case{0, 10, 5, -1}}) {
        EXPECT_EQ(WeekSlotAt(r, 99, c.n, r.left + c.x, r.top + c.y), c.slot)
            << c.n << " boxes at " << c.x << "," << c.y;
    }
}

TEST(WeekGeometry, HitTestNamesTheMeetingOrNone) {
    WeekSlotTable t;
    t.add(10, 2, "a");
    t.add(10, 2, "b");
    t.add(10, 2, "c");
    const EdgeRect r = WeekCellRect({10, 3}, 99, 0);
    const WeekHit lower = HitTestWeek(t, r.left + 10, r.top + 20, 99, 0);
    ASSERT_TRUE(lower.meeting);
    EXPECT_EQ(*lower.meeting, "c");
    EXPECT_EQ(lower.slot, 2);
    const WeekHit empty = HitTestWeek(t, r.left + 60, r.top + 20, 99, 0);  // no fourth box
    EXPECT_EQ(empty.meeting, nullptr);
    EXPECT_EQ(empty.cell, (WeekCell{10, 3}));
    EXPECT_EQ(HitTestWeek(t, 5, r.top + 5, 99, 0).meeting, nullptr);  // hour column
}

TEST(WeekDates, DropKeyAndAdd) {
    const OleDateTime tue = OleDateTime::FromParts(2004, 3, 9, 10, 15, 42);
    // Tuesday 10:15 to Thursday row 14: Thursday 14:15, seconds kept.
    EXPECT_EQ(WeekDropDate(tue, {14, 5})->parts(), (DateParts{2004, 3, 11, 14, 15, 42}));
    EXPECT_EQ(WeekDropDate(tue, {10, 1})->parts(), (DateParts{2004, 3, 7, 10, 15, 42}));
    EXPECT_FALSE(WeekDropDate(tue, {10, 3}));  // its own cell
    EXPECT_FALSE(WeekDropDate(tue, {14, 0}));  // the hour column
    EXPECT_FALSE(WeekDropDate(OleDateTime(0.0, 1), {14, 5}));

    EXPECT_EQ(WeekStepDate(tue, 1, 0)->parts(), (DateParts{2004, 3, 9, 11, 15, 42}));
    EXPECT_EQ(WeekStepDate(OleDateTime::FromParts(2004, 3, 13, 9, 0, 0), 0, 1)->parts(),
              (DateParts{2004, 3, 14, 9, 0, 0}));  // into the next week
    EXPECT_FALSE(WeekStepDate(OleDateTime::FromParts(2004, 3, 9, 23, 0, 0), 1, 0));
    EXPECT_FALSE(WeekStepDate(OleDateTime::FromParts(2004, 3, 9, 0, 0, 0), -1, 0));

    // Today Thursday 1 April 2004: its week began on Sunday 28 March.
    const OleDateTime today = OleDateTime::FromParts(2004, 4, 1, 16, 42, 7);
    EXPECT_EQ(WeekAddDate(today, {9, 2}).parts(), (DateParts{2004, 3, 29, 9, 0, 0}));
    EXPECT_EQ(WeekAddDate(today, {23, 7}).parts(), (DateParts{2004, 4, 3, 23, 0, 0}));
}

TEST(WeekColours, BandsAndLabels) {
    EXPECT_EQ(WeekBandColour(7), qRgb(245, 245, 245));
    EXPECT_EQ(WeekBandColour(8), qRgb(220, 237, 204));
    EXPECT_EQ(WeekBandColour(16), qRgb(220, 237, 204));
    EXPECT_EQ(WeekBandColour(17), qRgb(245, 245, 245));
    EXPECT_EQ(WeekLabelColoursFor(true).background, qRgb(50, 114, 72));
    EXPECT_EQ(WeekLabelColoursFor(false).background, qRgb(255, 255, 255));
    EXPECT_EQ(WeekLabelRect({0, 30, 99, 60}), (EdgeRect{0, 31, 15, 63}));
}

}  // namespace
}  // namespace krx
