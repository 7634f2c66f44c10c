/*
 * Checks the logic behind the meeting list without a widget: choosing a month's rows from the
 * store's index, sorting them by date, and the arithmetic that places a row and finds the row
 * under a point. The sort has a rule of its own: rows without a usable date keep their positions
 * while the others are ordered around them. The geometry tests use fixed numbers, so a change to
 * the row height or the bands shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calendar/agenda/meetinglistlogic.h"
#include "document/datetext.h"
#include "tests/calendar/calendar_fixture.h"

namespace krx {
namespace {

using test::At;

std::vector<std::string> Titles(const std::vector<MeetingListItem>& rows) {
    std::vector<std::string> t;
    for (const auto& r : rows) t.push_back(r.title);
    return t;
}

TEST(MonthRows, ListsOnlyTheMonthOfThatYearInTimeOrder) {
    test::MeetingFixture f;
    // The afternoon meeting goes in first, so map order alone would not do.
    f.add("afternoon", At(2004, 3, 9, 14, 30));
    f.add("morning", At(2004, 3, 9, 9, 0));
    f.add("other year", At(2005, 3, 9, 9, 0));
    f.add("next month", At(2004, 4, 1, 8, 0));
    // The two edges of the month: late on its first day and midnight of its last.
    f.add("first", At(2004, 3, 1, 23, 59));
    f.add("last day", At(2004, 3, 31, 0, 0));

    DateTextCache texts;
    // The day and hour of the month argument play no part; meetings before and after the 20th are
    // listed.
    const auto rows = MonthRows(f.host.store().index(), At(2004, 3, 20, 12, 0), texts);
    EXPECT_EQ(Titles(rows), (std::vector<std::string>{"first", "morning", "afternoon", "last day"}));
}

TEST(MonthRows, RowCarriesTheRecordsFieldsAndTheShortTexts) {
    test::MeetingFixture f;
    MeetingRecord r;
    r.title = "Budget";
    r.venue = "Room 4";
    r.date = At(2004, 3, 9, 14, 30);
    r.iconIndex = 17;
    const std::string id = f.host.store().AddMeeting(r);

    DateTextCache texts;
    const auto rows = MonthRows(f.host.store().index(), At(2004, 3, 1), texts);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, id);
    EXPECT_EQ(rows[0].venue, "Room 4");
    EXPECT_EQ(rows[0].iconIndex, 17);
    EXPECT_EQ(rows[0].when, "3/9/04 2:30 PM");
    // The line above fixes the literal format; this one ties it to the shared date and time texts.
    EXPECT_EQ(rows[0].when, ShortDateText(r.date) + " " + ShortTimeText(r.date));
}

TEST(MonthRows, InvalidDateMatchesOnlyAnInvalidMonth) {
    // The value 38000 falls on 14 January 2004, the same month as the valid date below, so only
    // the status can make them differ.
    const OleDateTime invalid(38000.0, static_cast<std::int32_t>(DateStatus::Invalid));
    EXPECT_FALSE(InSameMonth(invalid, At(2004, 1, 15)));
    EXPECT_FALSE(InSameMonth(At(2004, 1, 15), invalid));
    EXPECT_TRUE(InSameMonth(invalid, invalid));
}

MeetingListItem Item(const std::string& title, const OleDateTime& date) {
    MeetingListItem i;
    i.title = title;
    i.date = date;
    return i;
}

TEST(SortByDate, ValidDatesAscendAroundInvalidRowsThatStayPut) {
    const OleDateTime bad(0.0, static_cast<std::int32_t>(DateStatus::Invalid));
    const OleDateTime null(0.0, static_cast<std::int32_t>(DateStatus::Null));
    std::vector<MeetingListItem> rows{Item("c", At(2004, 1, 3)), Item("x", bad),   Item("b", At(2004, 1, 2)),
                                      Item("y", null),           Item("a", At(2004, 1, 1)), Item("x2", bad)};
    SortByDate(rows);
    // The usable dates stood at positions 0, 2 and 4 and are sorted among those; x, y and x2 stay
    // at 1, 3 and 5. A null date is treated like an invalid one.
    EXPECT_EQ(Titles(rows), (std::vector<std::string>{"a", "x", "b", "y", "c", "x2"}));
}

TEST(SortByDate, EqualDatesKeepTheirOrderAndManyRowsSortCleanly) {
    std::vector<MeetingListItem> rows;
    const OleDateTime bad(0.0, static_cast<std::int32_t>(DateStatus::Invalid));
    // Enough rows for the standard sort's non-trivial paths, with invalid
    // rows mixed in; the invalid rows must keep their places.
    for (int i = 0; i < 200; ++i) {
        // Positions 3, 10, 17 and so on are invalid. The other days mostly run downwards, so the
        // sort has real work to do.
        if (i % 7 == 3) rows.push_back(Item("bad" + std::to_string(i), bad));
        else rows.push_back(Item("m" + std::to_string(i), At(2004, 1, 1 + (199 - i) % 28, i % 24)));
    }
    SortByDate(rows);
    const MeetingListItem* prev = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i % 7 == 3) {
            EXPECT_EQ(rows[i].title, "bad" + std::to_string(i));
            continue;
        }
        if (prev) {
            // Equal neighbours are allowed: rows 0 and 168 both get 4 January at midnight.
            EXPECT_LE(prev->date.compare(rows[i].date), 0) << i;
        }
        prev = &rows[i];
    }
    // A date marked valid whose value is not a number orders against nothing
    // either; it stays put like an invalid one.
    std::vector<MeetingListItem> nan{Item("b", At(2004, 1, 2)), Item("n", OleDateTime(std::nan(""), 0)),
                                     Item("a", At(2004, 1, 1))};
    SortByDate(nan);
    EXPECT_EQ(Titles(nan), (std::vector<std::string>{"a", "n", "b"}));

    std::vector<MeetingListItem> same{Item("one", At(2004, 1, 1, 9)), Item("two", At(2004, 1, 1, 9))};
    SortByDate(same);
    EXPECT_EQ(Titles(same), (std::vector<std::string>{"one", "two"}));
}

TEST(MeetingRowGeometry, FortyFivePixelRowInThreeBands) {
    const MeetingRowLayout l = LayoutMeetingRow({0, 90, 595, 135});
    // The background stops at 134 so that the separator has that pixel line to itself.
    EXPECT_EQ(l.background, (EdgeRect{0, 90, 695, 134}));  // 100 past the column, bottom row left out
    EXPECT_EQ(l.title, (EdgeRect{6, 90, 595, 105}));
    EXPECT_EQ(l.when, (EdgeRect{40, 105, 595, 120}));
    EXPECT_EQ(l.venue, (EdgeRect{44, 120, 595, 135}));
    EXPECT_EQ(l.separatorFrom, QPoint(0, 134));
    EXPECT_EQ(l.separatorTo, QPoint(644, 134));
    EXPECT_EQ(l.icon, QPoint(0, 105));
}

TEST(MeetingRowGeometry, ScrollingByWholeRowsKeepsBoundsAndHitTestInStep) {
    EXPECT_EQ(MeetingRowBounds(2, 500, 0), (EdgeRect{0, 90, 500, 135}));
    // With row 1 at the top, row 2 is the second on screen and starts at 45.
    EXPECT_EQ(MeetingRowBounds(2, 500, 1), (EdgeRect{0, 45, 500, 90}));
    struct Case { int y, top, count, row; };
    // Past the last row the answer is -1: y = 45 with top 2 would be row 3 of 3. The case y = -1
    // needs its own care, as integer division by 45 rounds towards zero and would give row 0.
    for (const Case c : {Case{0, 0, 3, 0}, {44, 0, 3, 0}, {45, 0, 3, 1}, {134, 0, 3, 2}, {135, 0, 3, -1},
                         {400, 0, 3, -1}, {0, 0, 0, -1}, {0, 2, 3, 2}, {44, 2, 3, 2}, {45, 2, 3, -1},
                         {30, 1, 3, 1}, {-1, 0, 3, -1}}) {
        EXPECT_EQ(MeetingRowAt(c.y, c.top, c.count), c.row) << c.y << " top " << c.top;
    }
    // The last row ends fully in view; a client lower than a row still shows one.
    EXPECT_EQ(MeetingMaxTopIndex(12, 300), 12 - 6);
    // 650 pixels hold 14 whole rows, more than the 12 there are, so nothing scrolls.
    EXPECT_EQ(MeetingMaxTopIndex(12, 650), 0);
    // 30 pixels hold no whole row but count as one, so the last of 3 rows can still be brought to
    // the top.
    EXPECT_EQ(MeetingMaxTopIndex(3, 30), 2);
    EXPECT_EQ(MeetingRowsPerPage(30), 1);
}

}  // namespace
}  // namespace krx
