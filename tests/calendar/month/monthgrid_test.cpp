#include "calendar/month/monthgrid.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/calendar/calendar_fixture.h"
#include "tests/support/plainwalks.h"

namespace krx {
namespace {

using namespace std::chrono;
using test::At;

// Every month from 1900 to 2100 against the same grid worked out with the
// standard calendar: where the 1st and the following 1st fall, the start
// date, and which cells are days of the month.
TEST(MonthGrid, EveryMonthAgreesWithTheStandardCalendar) {
    for (int y = 1900; y <= 2100; ++y) {
        for (unsigned m = 1; m <= 12; ++m) {
            const year_month_day first{year{y}, month{m}, day{1}};
            const unsigned weekday = std::chrono::weekday{sys_days{first}}.c_encoding();  // 0 = Sunday
            const int back = weekday == 0 ? 7 : static_cast<int>(weekday);
            const int length = static_cast<int>(unsigned(year_month_day_last{year{y}, month_day_last{month{m}}}.day()));
            const year_month_day start{sys_days{first} - days{back}};

            const auto grid = MonthGridOf(At(y, static_cast<int>(m), 17, 13, 5));
            ASSERT_TRUE(grid) << y << "-" << m;
            const DateParts s = *grid->start.parts();
            ASSERT_EQ((DateParts{int(start.year()), int(unsigned(start.month())), int(unsigned(start.day())), 0, 0, 0}), s)
                << y << "-" << m;
            ASSERT_EQ(grid->first, (MonthCell{back / 7, back % 7})) << y << "-" << m;
            const int next = back + length;
            ASSERT_EQ(grid->nextFirst, (MonthCell{next / 7, next % 7})) << y << "-" << m;
            for (int i = 0; i < kMonthCells; ++i) {
                const MonthCell cell{i / 7, i % 7};
                ASSERT_EQ(CellInMonth(*grid, cell), i >= back && i < next) << y << "-" << m << " cell " << i;
                ASSERT_TRUE(CellDate(*grid, cell).sameDay(OleDateTime::FromParts(s).addDays(i)));
            }
        }
    }
}

TEST(MonthGrid, TheDescribedMonths) {
    struct Case { int year, month; MonthCell first, nextFirst; int startDay; };
    for (const Case c : {Case{2004, 2, {1, 0}, {5, 1}, 25},    // a 1st on a Sunday: the first row is January
                         Case{2004, 5, {0, 6}, {5, 2}, 25},    // a 1st on a Saturday
                         Case{2004, 12, {0, 3}, {4, 6}, 28}}) {  // December into January
        const auto grid = MonthGridOf(At(c.year, c.month, 10));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->first, c.first) << c.month;
        EXPECT_EQ(grid->nextFirst, c.nextFirst) << c.month;
        EXPECT_EQ(grid->start.day(), c.startDay) << c.month;
        EXPECT_EQ(grid->start.dayOfWeek(), 1);
        EXPECT_EQ(MonthDayText(CellDate(*grid, {5, 6})).front(), ' ');
    }
    EXPECT_FALSE(MonthGridOf(OleDateTime(0.0, 1)));  // a date that is not valid shows no grid
}

TEST(MonthGrid, CountsAndTipTexts) {
    test::MeetingFixture f;
    f.add("At the start", At(2004, 1, 25, 0, 0));  // grid start of February 2004
    f.add("Budget", At(2004, 2, 10, 9, 0));
    f.add("Review", At(2004, 2, 10, 15, 30));
    f.add("Grey day", At(2004, 3, 2, 8, 0));
    f.add("Too late", At(2004, 3, 7, 0, 0));  // the day after the 42nd
    const auto grid = MonthGridOf(At(2004, 2, 1));
    const MonthCounts counts = CountMeetings(f.host.meetings().map(), *grid);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[2 * 7 + 2], 2);  // Tuesday 10 February
    EXPECT_EQ(counts[5 * 7 + 2], 1);  // Tuesday 2 March, grey
    int total = 0;
    for (int c : counts) total += c;
    EXPECT_EQ(total, 4);
    EXPECT_EQ(CellOfDate(*grid, At(2004, 2, 10, 23, 59)), (MonthCell{2, 2}));

    const std::string two = MonthTipText(f.host.meetings().map(), At(2004, 2, 10));
    EXPECT_TRUE(two == "Budget\r\nReview" || two == "Review\r\nBudget") << two;
    EXPECT_EQ(MonthTipText(f.host.meetings().map(), At(2004, 2, 11)), "");
}

TEST(MonthGrid, TitlesOfADayInTimeOrderAndTheLinesThatFit) {
    test::MeetingFixture f;
    f.add("Late", At(2004, 2, 10, 15, 30));
    f.add("Early", At(2004, 2, 10, 9, 0));
    f.add("Also early", At(2004, 2, 10, 9, 0));
    f.add("Next day", At(2004, 2, 11, 8, 0));
    const MonthTitles titles = CollectMonthTitles(f.host.meetings().index(), *MonthGridOf(At(2004, 2, 1)), 2);
    EXPECT_EQ(titles[2 * 7 + 2], (std::vector<std::string>{"Early", "Also early"}));  // cut at two
    EXPECT_EQ(titles[2 * 7 + 3], (std::vector<std::string>{"Next day"}));
    EXPECT_TRUE(titles[0].empty());

    // A 95-pixel row: the count beside the icon, two 12-pixel lines under both,
    // clear of the 2-pixel grid lines; a taller row holds more.
    const MonthTitleParts t = MonthTitlePartsFor({0, 0, 101, 95}, 12);
    EXPECT_EQ(t.count, (EdgeRect{49, 47, 98, 66}));
    EXPECT_EQ(t.lines, 2);
    EXPECT_EQ(t.line(0), (EdgeRect{5, 67, 95, 79}));
    EXPECT_LE(t.line(t.lines - 1).bottom, 95 - 2);
    EXPECT_EQ(MonthTitlePartsFor({0, 0, 101, 160}, 12).lines, 4);
    EXPECT_EQ(MonthTitlePartsFor({0, 0, 101, 60}, 12).lines, 0);
}

TEST(MonthGrid, CellGeometryAndHits) {
    EXPECT_EQ(MonthCellRect({1, 2}, 101, 95, 0), (EdgeRect{202, 95, 303, 190}));
    EXPECT_EQ(MonthCellAt(202, 95, 101, 95, 0), (MonthCell{1, 2}));
    EXPECT_EQ(MonthCellAt(201, 94, 101, 95, 0), (MonthCell{0, 1}));
    EXPECT_FALSE(MonthCellAt(707, 10, 101, 95, 0));   // right of the seventh column
    EXPECT_FALSE(MonthCellAt(10, 570, 101, 95, 0));   // below the sixth row
    EXPECT_EQ(MonthCellAt(10, 0, 101, 95, 95), (MonthCell{1, 0}));
    const MonthCellParts parts = MonthCellPartsFor({0, 0, 101, 95});
    EXPECT_EQ(parts.dayNumber, (EdgeRect{0, 0, 50, 47}));
    EXPECT_EQ(parts.iconX, 15);
    EXPECT_EQ(parts.iconY, 47);
    EXPECT_EQ(parts.count, (EdgeRect{0, 73, 101, 95}));
    EXPECT_EQ(MonthRowHeight(650), 95);
}

}  // namespace
}  // namespace krx
