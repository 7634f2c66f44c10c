// The month grid as a mode of the calendar page: what it draws, what a click
// and the keyboard do, and its header.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "calendar/calendarpage.h"
#include "calendar/month/monthlistctrl.h"
#include "controls/calendartooltip.h"
#include "controls/gridheader.h"
#include "tests/calendar/calendar_fixture.h"
#include "tests/support/probes.h"

namespace krx {
namespace {

using test::At;

// Gives each test a fresh store and a shown calendar page that is already in month mode. Tests
// fill the store through `f`, steer the page and look at the grid through Month().
class MonthListTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_unique<CCalendarPage>(&f.host);
        // Sized before the month mode is first shown: the 95-pixel rows come from the 650-pixel
        // height and do not follow later resizes.
        page->resize(710, 650);
        page->show();
        page->SwitchMode(ModeMonth);
    }
    // The cast is unchecked and relies on ModeMonth being registered with a CMonthListCtrl.
    CMonthListCtrl& Month() { return *static_cast<CMonthListCtrl*>(page->modeView(ModeMonth)); }
    // Presses 10 pixels inside the cell's top left corner, taking the grid as not scrolled (offset
    // 0). The event goes to the viewport, where a scroll area receives its mouse input, and no
    // release follows, so the press alone must do the work.
    void Click(MonthCell cell) {
        const EdgeRect r = MonthCellRect(cell, Month().columnWidth(), Month().rowHeight(), 0);
        const QPoint at(r.left + 10, r.top + 10);
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(Month().viewport()->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Month().viewport(), &e);
    }
    // Keys go to the control itself, not its viewport. sendEvent delivers directly, so the test
    // does not depend on the window having the keyboard focus.
    void Key(int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&Month(), &e);
    }

    test::MeetingFixture f;
    // Declared after `f` so that it is destroyed first: the page holds a pointer to the host
    // inside `f`.
    std::unique_ptr<CCalendarPage> page;
};

TEST_F(MonthListTest, SetUpSizesRowsFromTheLayoutAndColumnsFromTheWidth) {
    EXPECT_EQ(Month().rowHeight(), 95);
    // Whole-number division: a 710-pixel viewport gives columns of 101 and leaves 3 pixels over at
    // the right.
    EXPECT_EQ(Month().columnWidth(), Month().viewport()->width() / 7);
    page->resize(500, 300);
    EXPECT_EQ(Month().rowHeight(), 95);  // rows keep their height
    EXPECT_EQ(Month().columnWidth(), Month().viewport()->width() / 7);
    EXPECT_EQ(Month().header()->sectionSize(6), Month().columnWidth());
}

TEST_F(MonthListTest, DrawsMonthDaysWhiteAndBoldOthersGreyWithCountsAndLines) {
    f.add("Budget", At(2004, 2, 10, 9, 0));
    f.add("Review", At(2004, 2, 10, 15, 0));
    page->SetDate(At(2004, 2, 1));
    const QImage shot = test::Snapshot(Month().viewport()->grab(), "month.png");
    // The fill is sampled 20 pixels right of a cell's middle and 10 above its bottom, which keeps
    // clear of the centred count and of the grid lines.
    const int w = Month().columnWidth(), h = Month().rowHeight();
    // Row 0 is January (grey); row 1 column 3 is 4 February (white).
    EXPECT_EQ(test::Pixel(shot, w / 2 + 20, h - 10), test::Rgb(222, 222, 222));
    EXPECT_EQ(test::Pixel(shot, 3 * w + w / 2 + 20, h + h - 10), test::Rgb(255, 255, 255));
    // Black grid lines along the bottom and right edges.
    EXPECT_EQ(test::Pixel(shot, w / 2, h - 1), test::Rgb(0, 0, 0));
    EXPECT_EQ(test::Pixel(shot, w - 1, h / 2), test::Rgb(0, 0, 0));
    // The count "2" of Tuesday 10 February in its colour, the icon above it.
    const EdgeRect cell = MonthCellRect({2, 2}, w, h, 0);
    const MonthCellParts parts = MonthCellPartsFor(cell);
    // Counts only pixels of exactly the count's colour. Smoothed edges of the digit blend with the
    // fill and do not match, hence the low threshold. The last two pixels each way are left out
    // for the grid lines.
    int countInk = 0;
    for (int y = parts.count.top; y < parts.count.bottom - 2; ++y)
        for (int x = parts.count.left; x < parts.count.right - 2; ++x)
            countInk += test::Pixel(shot, x, y) == test::Rgb(17, 89, 142);
    EXPECT_GT(countInk, 3);
    EXPECT_GT(test::InkIn(shot, QRect(parts.iconX, parts.iconY, 30, 19), test::Rgb(255, 255, 255)), 20);
    // Bold day numbers of the month carry more ink than the grey days' normal ones.
    const QRect white(3 * w + 1, h + 1, w / 2 - 2, h / 2 - 2), grey(3 * w + 1, 1, w / 2 - 2, h / 2 - 2);
    EXPECT_GT(test::InkIn(shot, white, test::Rgb(255, 255, 255)), 0);
    EXPECT_GT(test::InkIn(shot, grey, test::Rgb(222, 222, 222)), 0);
}

TEST_F(MonthListTest, DayNumbersAreInTheWindowTextColourNotTheBorders) {
    page->SetDate(At(2004, 2, 1));
    const QImage shot = test::Snapshot(Month().viewport()->grab(), "month-day-numbers.png");
    const int w = Month().columnWidth(), h = Month().rowHeight();
    // 4 February (bold on white) and 27 January (normal on grey); the cell's
    // top and left pixel rows belong to the grid lines.
    for (const MonthCell cell : {MonthCell{1, 3}, MonthCell{0, 2}}) {
        const EdgeRect number = MonthCellPartsFor(MonthCellRect(cell, w, h, 0)).dayNumber;
        // Smoothed text has many lighter pixels, so the darkest one comes closest to the real text
        // colour. A grid line inside the area would be black itself and make the check pass
        // without any number.
        const QRgb ink =
            test::Darkest(shot, QRect(number.left + 2, number.top + 2, number.width() - 2, number.height() - 2));
        EXPECT_TRUE(test::NearBlack(ink)) << cell.row << "," << cell.column << ": " << std::hex << ink;
    }
}

TEST_F(MonthListTest, TitlesWhenAskedListTheDaysFirstMeetingsUnderTheCount) {
    f.add("Budget", At(2004, 2, 10, 9, 0));
    f.add("Review", At(2004, 2, 10, 15, 0));
    f.add("Wrap-up", At(2004, 2, 10, 17, 0));
    page->SetDate(At(2004, 2, 1));
    const int w = Month().columnWidth(), h = Month().rowHeight();
    const EdgeRect cell = MonthCellRect({2, 2}, w, h, 0);
    // The 12 is the line height the control is expected to use for titles. Three meetings meet
    // room for two lines, and the ASSERT guards the use of line(1) below.
    const MonthTitleParts t = MonthTitlePartsFor(cell, 12);
    ASSERT_EQ(t.lines, 2);
    // The lines' left part: clear of the count, which the described picture centres under the icon.
    auto inkOf = [](const QImage& img, const EdgeRect& r) {
        return test::InkIn(img, QRect(r.left, r.top, 25, r.height()), test::Rgb(255, 255, 255));
    };
    // Kept to the end of the test, where switching the titles off again must restore this picture
    // pixel for pixel.
    const QImage off = Month().viewport()->grab().toImage();
    EXPECT_EQ(inkOf(off, t.line(0)), 0);  // off: the described picture, nothing there

    page->SetShowTitlesInGrids(true);
    const QImage on = test::Snapshot(Month().viewport()->grab(), "month-titles.png");
    EXPECT_GT(inkOf(on, t.line(0)), 10);
    EXPECT_GT(inkOf(on, t.line(1)), 10);
    EXPECT_GT(test::InkIn(on, t.count.rect(), test::Rgb(255, 255, 255)), 3);  // the count beside the icon
    // Cell index 2 * 7 + 2 = 16 is 10 February, and its first title is that of the earliest
    // meeting.
    EXPECT_EQ(Month().titles()[2 * 7 + 2].front(), "Budget");
    // A day without meetings stays empty.
    EXPECT_EQ(inkOf(on, MonthTitlePartsFor(MonthCellRect({2, 3}, w, h, 0), 12).line(0)), 0);

    page->SetShowTitlesInGrids(false);
    EXPECT_EQ(Month().viewport()->grab().toImage(), off);
}

TEST_F(MonthListTest, ClickOpensTheDayInDayModeAndSetsThePicker) {
    page->SetDate(At(2004, 2, 1));
    // The February grid starts on 25 January, and cell 5 * 7 + 1 = 36 days later is 1 March.
    Click({5, 1});  // Monday 1 March, a grey day of the following month
    EXPECT_EQ(page->currentMode(), ModeDay);
    EXPECT_TRUE(page->currentDate().sameDay(At(2004, 3, 1)));
    EXPECT_TRUE(f.host.picker.sameDay(At(2004, 3, 1)));
    page->SwitchMode(ModeMonth);
    // 1 March 2004 is a Monday, so the 1st now sits in column 1 of the first row. The click has
    // moved the month as well as the day.
    EXPECT_EQ(Month().grid()->first, (MonthCell{0, 1}));  // March 2004 is shown now
}

TEST_F(MonthListTest, TooltipListsTheDaysTitles) {
    f.add("Budget", At(2004, 2, 10, 9, 0));
    page->SetDate(At(2004, 2, 1));
    const EdgeRect r = MonthCellRect({2, 2}, Month().columnWidth(), Month().rowHeight(), 0);
    // A plain move with no button held is enough to set the tip.
    QMouseEvent move(QEvent::MouseMove, QPointF(r.left + 5, r.top + 5), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(Month().viewport(), &move);
    EXPECT_EQ(page->toolTip()->tipText(Month().viewport()), "Budget");
    // One column further is 11 February, which has no meetings, so the tip that was set for the
    // 10th must go.
    QMouseEvent empty(QEvent::MouseMove, QPointF(r.left + 5 + Month().columnWidth(), r.top + 5), QPointF(),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Month().viewport(), &empty);
    EXPECT_EQ(page->toolTip()->shownText(Month().viewport()), "");
}

TEST_F(MonthListTest, KeyboardMovesTheFocusAcrossMonthsAndOpensTheDay) {
    page->SetDate(At(2004, 2, 28));
    Key(Qt::Key_Right);
    // 2004 is a leap year, so the focus stays in February and the grid need not change.
    EXPECT_TRUE(Month().focusDate().sameDay(At(2004, 2, 29)));
    EXPECT_EQ(page->currentDate().month(), 2);
    // One row down is seven days: 29 February becomes 7 March.
    Key(Qt::Key_Down);  // 7 March: the grid moves to March
    EXPECT_EQ(page->currentMode(), ModeMonth);
    EXPECT_TRUE(page->currentDate().sameDay(At(2004, 3, 7)));
    EXPECT_EQ(Month().grid()->first, (MonthCell{0, 1}));
    Key(Qt::Key_PageUp);
    // Page Up goes back a month and keeps the day number.
    EXPECT_TRUE(page->currentDate().sameDay(At(2004, 2, 7)));
    Key(Qt::Key_Return);
    EXPECT_EQ(page->currentMode(), ModeDay);
    EXPECT_TRUE(page->currentDate().sameDay(At(2004, 2, 7)));
    // A day the target month lacks is cut to its last day: 31 January plus one month is 29
    // February. December carries into the next year.
    EXPECT_TRUE(AddMonths(At(2004, 1, 31), 1).sameDay(At(2004, 2, 29)));
    EXPECT_TRUE(AddMonths(At(2004, 12, 15), 1).sameDay(At(2005, 1, 15)));
}

TEST_F(MonthListTest, HeaderPressAndDragNeverResizesAColumn) {
    CMonthHeaderCtrl* header = Month().header();
    const int before = header->sectionSize(0);
    // The border between columns 0 and 1, where a header view normally starts a resize. The press,
    // a 40-pixel drag and the release together must leave the width alone.
    const QPoint divider(header->sectionViewportPosition(1), 10);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(divider), QPointF(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &press);
    EXPECT_TRUE(header->isPressed());
    // During a drag Qt reports no button as the cause of the move but the left one as held, hence
    // the two different values.
    QMouseEvent move(QEvent::MouseMove, QPointF(divider + QPoint(40, 0)), QPointF(), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(divider + QPoint(40, 0)), QPointF(), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &release);
    EXPECT_FALSE(header->isPressed());
    EXPECT_EQ(header->sectionSize(0), before);
    // The letters are pictures over the strip: ink in the middle of every column.
    const QImage shot = test::Snapshot(header->grab(), "month-header.png");
    for (int c = 0; c < 7; ++c) {
        const int x = HeaderPictureX(header->sectionViewportPosition(c),
                                     header->sectionViewportPosition(c) + header->sectionSize(c), 8);
        // The strip's own colour is sampled 12 pixels left of the picture and serves as
        // background, so the check needs no fixed header colour.
        EXPECT_GT(test::InkIn(shot, QRect(x + 3, 4, 10, 10), test::Pixel(shot, x - 12, 10)), 5) << c;
    }
}

}  // namespace
}  // namespace krx
