// Slot table, row and box geometry and hit testing of day mode, without widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/day/daygeometry.h"

namespace krx {
namespace {

constexpr int kColumn = 710;  // the calendar width of a 995-pixel frame

// Ids run from "id0" to "id" and n - 1 in slot order, which lets a hit be checked by its slot
// number. With n = 0 the hour stays empty; the result of add is ignored, so n must not exceed 8.
DaySlotTable TableWith(int hour, int n) {
    DaySlotTable t;
    for (int k = 0; k < n; ++k) t.add(hour, {"id" + std::to_string(k), "title"});
    return t;
}

// The title is the id with a "t" in front, so a mix-up of the two fields shows: id "a" has title
// "ta".
MeetingRecord Meeting(const std::string& id, const OleDateTime& date) {
    MeetingRecord r;
    r.id = id;
    r.date = date;
    r.title = "t" + id;
    return r;
}

TEST(DaySlotTable, FillsFromSlotZeroAndDropsTheNinth) {
    DaySlotTable t;
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(t.add(10, {std::to_string(k), ""}));
    EXPECT_FALSE(t.add(10, {"ninth", ""}));
    EXPECT_EQ(t.count(10), 8);
    // A slot number is hour * 10 + slot, so 107 is slot 7 of hour 10. Slot 8 would be 108, which
    // is never filled although the number has room for it.
    EXPECT_EQ(t.find(107)->id, "7");
    EXPECT_EQ(t.find(108), nullptr);  // slot indexes stop at 7
    EXPECT_EQ(t.count(11), 0);
    // Hours run from 0 to 23; others are refused by the return value.
    EXPECT_FALSE(t.add(24, {"x", ""}));
    EXPECT_FALSE(t.add(-1, {"x", ""}));
}

TEST(DaySlotTable, BuildTakesTheDayInMapOrder) {
    MeetingMap map;
    const std::vector<std::string> ids = {"2004030509000910", "2004030509010810", "2004030509021910"};
    for (const auto& id : ids) map.set(id, Meeting(id, OleDateTime::FromParts(2004, 3, 5, 10, 0, 0)));
    map.set("a", Meeting("a", OleDateTime::FromParts(2004, 3, 5, 14, 45, 0)));
    map.set("b", Meeting("b", OleDateTime::FromParts(2005, 3, 5, 10, 0, 0)));  // another year
    map.set("c", Meeting("c", OleDateTime::FromParts(2004, 3, 6, 10, 0, 0)));  // another day
    map.set("d", Meeting("d", OleDateTime(0, 1)));                              // invalid date

    // The 8:00 in the wanted day plays no part: meetings at 10:00 and 14:45 are both taken, as
    // year, month and day decide.
    const DaySlotTable t = BuildDaySlotTable(MeetingIndex(map), OleDateTime::FromParts(2004, 3, 5, 8, 0, 0));
    std::vector<std::string> at10;
    for (int k = 0; k < t.count(10); ++k) at10.push_back(t.find(100 + k)->id);
    std::vector<std::string> expected;
    // The expected order is read from the map itself, since it need not be the order of insertion.
    // The length picks out the three ids at ten o'clock; "a" to "d" have one character.
    for (const auto& key : map.keys())
        if (key.size() == 16) expected.push_back(key);
    EXPECT_EQ(at10, expected);
    // 14:45 belongs to row 14; the half-hour is not a placement.
    ASSERT_NE(t.find(140), nullptr);
    EXPECT_EQ(t.find(140)->title, "ta");
    // Three meetings at ten and one at fourteen make 4, so the other year, the other day and the
    // invalid date landed in no row at all.
    int total = 0;
    for (int h = 0; h < kDayRows; ++h) total += t.count(h);
    EXPECT_EQ(total, 4);
}

TEST(DayGeometry, RowsAreFortyEightPixelsFromTheScrolledTop) {
    EXPECT_EQ(DayRowBounds(0, kColumn, 0), (EdgeRect{0, 0, 710, 48}));
    // 10 * 48 - 300 = 180. The bottom edge, 228, is exclusive and is the top of row 11.
    EXPECT_EQ(DayRowBounds(10, kColumn, 300), (EdgeRect{0, 180, 710, 228}));
    // The way back adds the scroll offset first: 180 + 300 = 480 is the first pixel of row 10, 479
    // the last of row 9.
    EXPECT_EQ(DayRowAt(5, 180, kColumn, 300), 10);
    EXPECT_EQ(DayRowAt(5, 179, kColumn, 300), 9);
    EXPECT_EQ(DayRowAt(709, 0, kColumn, 0), 0);
    EXPECT_EQ(DayRowAt(710, 0, kColumn, 0), -1);   // right of the column
    EXPECT_EQ(DayRowAt(5, -1, kColumn, 0), -1);    // above the first row
    EXPECT_EQ(DayRowAt(5, 1152, kColumn, 0), -1);  // below the last
    EXPECT_EQ(DayRowAt(5, 1151, kColumn, 0), 23);
}

// n is the number of meetings in the hour and j the box asked for, counted along the upper line
// and then along the lower one.
struct BoxCase {
    int n, j;
    EdgeRect box;  // for a row with top 480 (row 10), column 710
};

TEST(DayGeometry, BoxesFillTheUpperLineFirst) {
    // The lines meet at mid = 504: upper boxes run from 479 to 503, lower ones from 505 to 528.
    // The upper line gets half the meetings, rounded up, and both lines share its box width. For n
    // = 8, 675 / 4 gives 168, so box 3 starts at 35 + 3 * 168 = 539 and box 4 is back at 35.
    const EdgeRect r{0, 480, 710, 528};
    const BoxCase cases[] = {
        {1, 0, {35, 479, 710, 503}},   // one box: the whole upper line
        {2, 0, {35, 479, 710, 503}},   // two: one per line, both full width
        {2, 1, {35, 505, 710, 528}},
        {3, 0, {35, 479, 372, 503}},   // three: two above (675 / 2 = 337 wide), one below from 35
        {3, 1, {372, 479, 709, 503}},
        {3, 2, {35, 505, 372, 528}},
        {8, 3, {539, 479, 707, 503}},  // eight: four per line, 168 wide
        {8, 4, {35, 505, 203, 528}},
        {8, 7, {539, 505, 707, 528}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " j=" + std::to_string(c.j));
        EXPECT_EQ(DayBoxRect(r, c.n, c.j), c.box);
    }
    const DayRowLayout l = LayoutDayRow(r, 3);
    EXPECT_EQ(l.mid, 504);
    EXPECT_EQ(l.cols, 2);
    EXPECT_EQ(l.width, 337);
}

// A slot of -1 means that no box was hit; onPicture is then false too.
struct HitCase {
    const char* what;
    int n, x, y;  // row 10 at scroll 0: top 480, mid 504
    int slot;
    bool onPicture;
};

TEST(DayGeometry, HitTest) {
    // The x values sit on the edges: the picture covers 16 pixels, x = 35 to 50, and right edges
    // are exclusive, so with three meetings x = 709 lies just outside the second box.
    const HitCase cases[] = {
        {"labels are no box", 3, 34, 490, -1, false},
        {"picture of the first box", 3, 35, 490, 0, true},
        {"15 px in is still the picture", 3, 50, 490, 0, true},
        {"16 px in is the title", 3, 51, 490, 0, false},
        {"second upper box", 3, 372, 490, 1, true},
        {"mid still counts as the upper line", 3, 40, 504, 0, true},
        {"picture of the lower-line box", 3, 40, 510, 2, true},
        {"title of the lower-line box", 3, 100, 510, 2, false},
        {"lower line right of its only box", 3, 400, 510, -1, false},
        {"upper-line remainder names no lower box", 3, 709, 490, -1, false},
        {"one meeting: lower half is empty", 1, 40, 510, -1, false},
        {"two meetings: second is below", 2, 40, 510, 1, true},
        {"eight: last box of the lower line", 8, 540, 520, 7, true},
        {"eight: the 4-pixel remainder", 8, 708, 520, -1, false},
        {"hour without meetings", 0, 40, 490, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DaySlotTable t = TableWith(10, c.n);
        const DayHit hit = HitTestDay(t, c.x, c.y, kColumn, 0);
        // The row is reported even when no box is hit, so a click on an empty part still names its
        // hour.
        EXPECT_EQ(hit.row, 10);
        EXPECT_EQ(hit.slot, c.slot);
        EXPECT_EQ(hit.onPicture, c.onPicture);
        // The meeting pointer and the slot must agree: set for a hit, null for a miss.
        if (c.slot >= 0) {
            ASSERT_NE(hit.meeting, nullptr);
            EXPECT_EQ(hit.meeting->id, "id" + std::to_string(c.slot));
        } else {
            EXPECT_EQ(hit.meeting, nullptr);
        }
    }
}

TEST(DayGeometry, HitTestHalvesAndScrolling) {
    const DaySlotTable t = TableWith(9, 1);
    EXPECT_FALSE(HitTestDay(t, 200, 432 + 23, kColumn, 0).lowerHalf);
    // Row 9 starts at 432, so mid is 456. That pixel already counts as the lower half here,
    // whereas the box search still gives it to the upper line.
    EXPECT_TRUE(HitTestDay(t, 200, 432 + 24, kColumn, 0).lowerHalf);  // y >= mid: half past
    // y = 337 plus the scroll of 100 is 437, five pixels into row 9.
    const DayHit scrolled = HitTestDay(t, 40, 432 - 100 + 5, kColumn, 100);
    EXPECT_EQ(scrolled.row, 9);
    EXPECT_EQ(scrolled.slot, 0);
    EXPECT_EQ(HitTestDay(t, 40, -5, kColumn, 0).row, -1);
}

TEST(DayGeometry, RowLooks) {
    const std::vector<std::string> expected = {"12", "1", "2", "3", "4", "5", "6", "7",
                                               "8", "9", "10", "11", "12", "1", "2", "3",
                                               "4", "5", "6", "7", "8", "9", "10", "11"};
    // Rows 0 and 12 both read "12", and there is no mark for morning or afternoon.
    for (int r = 0; r < kDayRows; ++r) EXPECT_EQ(DayHourText(r), expected[r]);

    const QRgb green = qRgb(220, 237, 204), grey = qRgb(245, 245, 245);
    // The green rows are 8 to 16 inclusive. Both sides of each limit are checked, and the line
    // colour changes together with the background.
    EXPECT_EQ(DayRowColoursFor(7, false).background, grey);
    EXPECT_EQ(DayRowColoursFor(8, false).background, green);
    EXPECT_EQ(DayRowColoursFor(16, false).background, green);
    EXPECT_EQ(DayRowColoursFor(17, false).background, grey);
    EXPECT_EQ(DayRowColoursFor(17, false).line, qRgb(170, 159, 155));
    EXPECT_EQ(DayRowColoursFor(8, false).line, qRgb(130, 175, 85));
    const DayRowColours selected = DayRowColoursFor(12, true);
    EXPECT_EQ(selected.background, qRgb(50, 114, 72));
    EXPECT_EQ(selected.text, qRgb(255, 255, 255));
    EXPECT_EQ(selected.line, qRgb(130, 175, 85));  // the line keeps its colour
}

TEST(DayDates, DropKeepsDayMinuteAndSecond) {
    const OleDateTime at1015 = OleDateTime::FromParts(2004, 3, 5, 10, 15, 37);
    // Replaces the hour alone, 10:15:37 to 16:15:37. An empty result tells the caller that there
    // is nothing to store, which covers the own hour, a row outside 0 to 23 and an invalid date.
    const auto moved = DayDropDate(at1015, 16);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->parts(), (DateParts{2004, 3, 5, 16, 15, 37}));
    EXPECT_FALSE(DayDropDate(at1015, 10).has_value());  // own hour: no write
    EXPECT_FALSE(DayDropDate(at1015, 24).has_value());
    EXPECT_FALSE(DayDropDate(at1015, -1).has_value());
    EXPECT_FALSE(DayDropDate(OleDateTime(0, 1), 3).has_value());

    const OleDateTime picker = OleDateTime::FromParts(2004, 1, 2, 7, 45, 23);
    // Day and seconds come from the picker, hour and minute from the arguments: 7:45:23 becomes
    // 9:00:23.
    EXPECT_EQ(DayAddDate(picker, 9, 0).parts(), (DateParts{2004, 1, 2, 9, 0, 23}));
    EXPECT_EQ(DayAddDate(picker, 9, 30).parts(), (DateParts{2004, 1, 2, 9, 30, 23}));
}

}  // namespace
}  // namespace krx
