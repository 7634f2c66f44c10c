// Where each kind of report row draws its fill, pictures and lines.
#include <gtest/gtest.h>

#include "calendar/report/reportlayout.h"

namespace krx {
namespace {

// Checks the report's layout without a widget: a row's box, index and kind go in, and the fill,
// pictures and text boxes to draw come out and are compared exactly. Row texts that begin with
// this marker start an item, while those without it carry on the item above, and the layout has to
// strip the marker from what it draws. The last test covers the arithmetic that places and scrolls
// rows of 35 pixels.
const std::string M(kItemMarker);
const ReportBox R{0, 70, 710, 105};  // row 2 of a 710-pixel column

// The right edge is fixed at 710, the width of the column in these tests, so a case states only
// what varies.
ReportTextPart Text(int left, int top, int bottom, std::string text, bool bold = false, bool centred = false) {
    return {{left, top, 710, bottom}, std::move(text), bold, centred};
}

TEST(ReportLayout, TitleRowHasTheIconAndABoldCentredTitle) {
    // Index 0 makes this the title: the same row kind at index 1 below comes out plain and without
    // an icon.
    const ReportRowPaint p = LayoutReportRow({0, 0, 710, 35}, 0, {ReportDetailRow, "Budget"});
    // The fill reaches one pixel past the row at the top and at the bottom.
    EXPECT_EQ(p.fill, (ReportBox{0, -1, 710, 36}));
    EXPECT_TRUE(p.icon);
    EXPECT_EQ(p.iconAt, QPoint(10, 1));
    EXPECT_EQ(p.texts, (std::vector<ReportTextPart>{Text(5, 0, 35, "Budget", true, true)}));
    // The detail rows below it are plain, left-aligned, over the whole row.
    const ReportRowPaint detail = LayoutReportRow(R, 1, {ReportDetailRow, "Venue : Hall"});
    EXPECT_FALSE(detail.icon);
    EXPECT_EQ(detail.texts, (std::vector<ReportTextPart>{Text(5, 70, 105, "Venue : Hall")}));
    const ReportRowPaint heading = LayoutReportRow(R, 6, {ReportAgendaHeading, "Agenda"});
    EXPECT_EQ(heading.texts, (std::vector<ReportTextPart>{Text(5, 70, 105, "Agenda", true, true)}));
}

TEST(ReportLayout, EachItemKindDrawsItsFirstLineItsWay) {
    struct Case {
        const char* name;
        ReportRow row;
        std::vector<ReportPicturePart> pictures;
        std::vector<ReportTextPart> texts;
    };
    // Upper half: R.top to R.top + 16; a second line from R.top + 18.
    const Case cases[] = {
        {"agenda: bold time over the text", {ReportAgendaRow, M + "9:30 AM\r\nBudget"}, {},
         {Text(95, 70, 86, "9:30 AM", true), Text(95, 88, 105, "Budget")}},
        {"agenda continuation", {ReportAgendaRow, "second\r\nthird"}, {},
         {Text(95, 70, 86, "second"), Text(95, 88, 105, "third")}},
        {"minute: picture, text beside it, second line under the text", {ReportMinuteRow, M + "Agreed\r\nby all"},
         {{PictureMinute, QPoint(95, 70)}}, {Text(115, 70, 86, "Agreed"), Text(115, 88, 105, "by all")}},
        {"todo, low and open", {ReportTodoRow, M + "Low Not Done Call supplier"},
         {{PictureLow, QPoint(95, 70)}, {PictureNotDone, QPoint(115, 70)}}, {Text(135, 70, 86, "Call supplier")}},
        {"todo, high and done, two lines", {ReportTodoRow, M + "High Done Send\r\nthe minutes"},
         {{PictureHigh, QPoint(95, 70)}, {PictureDone, QPoint(115, 70)}},
         {Text(135, 70, 86, "Send"), Text(95, 88, 105, "the minutes")}},
        {"todo, medium", {ReportTodoRow, M + "Medium Not Done "},
         {{PictureMedium, QPoint(95, 70)}, {PictureNotDone, QPoint(115, 70)}}, {Text(135, 70, 86, "")}},
        {"empty notes: the label at the margin, upper half", {ReportNotesRow, M + "Notes : "}, {},
         {Text(5, 70, 86, "Notes : ")}},
        {"notes over a second notes line", {ReportNotesRow, M + "Notes : one\r\ntwo"}, {},
         {Text(5, 70, 86, "Notes : one"), Text(95, 88, 105, "two")}},
        {"a third notes line alone: centred in the whole row", {ReportNotesRow, "three"}, {},
         {Text(95, 70, 105, "three")}},
        {"attendee", {ReportAttendeeRow, M + "Ann"}, {}, {Text(95, 70, 105, "Ann")}},
        {"damaged list", {ReportDamagedRow, "Damaged file"}, {}, {Text(95, 70, 105, "Damaged file")}},
    };
    for (const Case& c : cases) {
        // Any index but 0 will do here, since row 0 would be laid out as the title.
        const ReportRowPaint p = LayoutReportRow(R, 9, c.row);
        EXPECT_EQ(p.pictures, c.pictures) << c.name;
        EXPECT_EQ(p.texts, c.texts) << c.name;
        EXPECT_FALSE(p.icon) << c.name;
        EXPECT_EQ(p.warning, c.row.kind == ReportDamagedRow) << c.name;
    }
}

TEST(ReportLayout, RowsScrollByWholeRows) {
    // With row 1 at the top, row 3 is two rows down: (3 - 1) * 35 = 70.
    EXPECT_EQ(ReportRowBounds(3, 710, 1), (ReportBox{0, 70, 710, 105}));
    EXPECT_EQ(ReportRowBounds(0, 600, 0), (ReportBox{0, 0, 600, 35}));
    // 650 / 35 is 18.6, and only whole rows count.
    EXPECT_EQ(ReportRowsPerPage(650), 18);
    // A height below one row still gives a page of 1, so paging always moves.
    EXPECT_EQ(ReportRowsPerPage(20), 1);
    // 30 rows less the 18 that fit leave 12; with 10 rows the result stops at 0 instead of going
    // negative.
    EXPECT_EQ(ReportMaxTopIndex(30, 650), 12);
    EXPECT_EQ(ReportMaxTopIndex(10, 650), 0);
}

}  // namespace
}  // namespace krx
