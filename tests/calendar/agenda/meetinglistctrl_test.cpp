/*
 * Drives the month's meeting list as a live widget through simulated mouse and key events, and
 * checks it by the pixels of the grabbed viewport and by the calls a fake host records. A test
 * adds meetings through the fixture, fills the list for a month, then acts on it. A menu request
 * goes to the script's handler, which counts it and returns the command the test has set. Rows are
 * 45 pixels high, so a click at y falls on row y / 45, counted from the row scrolled to the top.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "calendar/agenda/meetinglistctrl.h"
#include "controls/imagelist.h"
#include "controls/meetingmenu.h"
#include "tests/calendar/calendar_fixture.h"
#include "tests/support/dialogscript.h"
#include "tests/support/probes.h"

namespace krx {
namespace {

using test::At;

class MeetingListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.SetUp();
        list.resize(600, 400);
        list.show();
        // The answer is read when the menu is asked for, so a test can change it between clicks.
        script.menu = [this](QPoint) {
            ++menus;
            return menuAnswer;
        };
    }

    // Renders the viewport on the spot, so pixel positions share their origin with the click
    // positions.
    QImage grab() { return list.viewport()->grab().toImage(); }
    QWidget* vp() { return list.viewport(); }
    void fill(const OleDateTime& month) { list.FillMonthList(month); }

    // The list takes a pointer to this fixture's host, so the fixture has to be declared before
    // it: it is then built first and destroyed last.
    test::MeetingFixture f;
    test::DialogScript script;
    CMeetingListCtrl list{&f.host};
    int menus = 0;
    int menuAnswer = 0;
};

TEST_F(MeetingListTest, RowsArePaintedWithTheirColoursAndLines) {
    f.add("Budget review", At(2004, 3, 9, 9, 0), "Room 4", 3);
    f.add("Planning", At(2004, 3, 10, 14, 30), "Hall");
    f.add("Wrap-up", At(2004, 3, 11, 16, 0), "Office");
    fill(At(2004, 3, 1));
    list.setSelectionMark(1);
    const QImage img = grab();
    // A column near the right edge, clear of the short texts, shows the bare row background.
    const int right = vp()->width() - 3;

    EXPECT_EQ(img.pixelColor(right, 20), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(right, 45 + 20), QColor(233, 233, 233));  // selected, full width
    EXPECT_EQ(img.pixelColor(50, 45 + 2), QColor(233, 233, 233));
    for (int row = 0; row < 3; ++row) {
        // The separator takes the last pixel line of its row: y = 44, 89 and 134 for the three
        // rows.
        EXPECT_EQ(img.pixelColor(right, row * 45 + 44), QColor(132, 130, 132)) << row;
        EXPECT_EQ(img.pixelColor(300, row * 45 + 44), QColor(132, 130, 132)) << row;
    }
    EXPECT_EQ(img.pixelColor(right, 3 * 45 + 10), QColor(255, 255, 255));  // below the rows

    // Title band: the title colour, starting at x = 6.
    int titlePixels = 0, darkBeforeWhen = 0, darkInWhen = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 200; ++x) {
            // Row 0 is not the selected one, so its background is white and a pixel of another
            // colour here is title ink.
            const QColor c = img.pixelColor(x, y);
            if (c == QColor(61, 110, 196)) ++titlePixels;
            if (c != Qt::white) {
                EXPECT_GE(x, 6) << x << "," << y;
            }
        }
    // Date line: black text from x = 40; the icon occupies x < 32.
    for (int y = 17; y < 28; ++y)
        for (int x = 32; x < 200; ++x) {
            const QColor c = img.pixelColor(x, y);
            // The limit of 80 leaves out lightly blended glyph edges. The conditional picks the
            // counter to raise: x from 32 to 39 must stay without dark pixels, the text counts
            // from 40 on.
            if (c.red() < 80 && c.green() < 80 && c.blue() < 80) (x < 40 ? darkBeforeWhen : darkInWhen)++;
        }
    EXPECT_GT(titlePixels, 5);
    EXPECT_EQ(darkBeforeWhen, 0);
    EXPECT_GT(darkInWhen, 10);
}

TEST_F(MeetingListTest, IconIsDrawnOneBandDownFromTheRowTop) {
    f.add("Budget", At(2004, 3, 9, 9, 0), "", 5);
    fill(At(2004, 3, 1));
    const ImageList icons = LoadImageList(141, 32);
    // Stops here when the image list did not load, before image 5 is used.
    ASSERT_GT(icons.count(), 5);
    const QImage icon = icons.image(5).toImage();
    const QImage img = grab();
    int compared = 0;
    // The icon starts 15 pixels down, so 30 of its lines reach the end of the 45 pixel row.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 32; ++x) {
            const QColor c = icon.pixelColor(x, y);
            // A partly transparent pixel is blended with the row's background and would not match
            // the source colour.
            if (c.alpha() != 255) continue;
            EXPECT_EQ(img.pixelColor(x, 15 + y), c) << x << "," << y;
            ++compared;
        }
    // Without a minimum, an icon with no opaque pixel would pass with nothing compared.
    EXPECT_GT(compared, 20);
}

TEST_F(MeetingListTest, EmptyMonthShowsThePictureOnly) {
    f.add("Budget", At(2004, 3, 9, 9, 0));
    fill(At(2004, 4, 1));
    ASSERT_EQ(list.rowCount(), 0);
    const QImage picture = LoadBitmap(140).toImage();
    ASSERT_FALSE(picture.isNull());
    const QImage img = grab();
    // The picture's point (0, 1) lands at (60, 60).
    int compared = 0;
    // Every third pixel in both directions is sampled. The bound is y + 1 because the picture is
    // read one line lower than the loop counts.
    for (int y = 0; y + 1 < picture.height() && 60 + y < img.height(); y += 3)
        for (int x = 0; x < picture.width() && 60 + x < img.width(); x += 3) {
            // An assertion that ends the test, so a misplaced picture gives one message and not
            // thousands.
            ASSERT_EQ(img.pixelColor(60 + x, 60 + y), picture.pixelColor(x, y + 1)) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(img.pixelColor(30, 30), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(300, 44), QColor(255, 255, 255));  // no separator lines
}

TEST_F(MeetingListTest, LeftClickSelectsARowAndEmptySpaceKeepsTheMark) {
    const std::string a = f.add("A", At(2004, 3, 9, 9, 0));
    const std::string b = f.add("B", At(2004, 3, 10, 9, 0));
    fill(At(2004, 3, 1));
    EXPECT_FALSE(list.hasSelectionMark());
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(200, 45 + 40));
    EXPECT_EQ(list.selectionMark(), 1);
    EXPECT_EQ(list.selectedMeetingId(), b);
    // Two rows end at y = 90, so 300 is empty space.
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_EQ(list.selectedMeetingId(), b);
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(list.selectedMeetingId(), a);
    // Filling again drops the mark, even for the same month.
    fill(At(2004, 3, 1));
    EXPECT_FALSE(list.hasSelectionMark());
}

TEST_F(MeetingListTest, RightClickRunsTheChosenCommandOnThatRow) {
    f.add("A", At(2004, 3, 9, 9, 0));
    const std::string b = f.add("B", At(2004, 3, 10, 9, 0));
    fill(At(2004, 3, 1));
    struct Case { int command; std::string call; };
    for (const Case& c : {Case{cmd::kModify, "Modify "}, {cmd::kDelete, "Delete "}, {cmd::kView, "View "},
                          {cmd::kAddToQuickView, "QuickView "}}) {
        // Cleared for each command, so the comparison below also proves that the click made
        // exactly one call.
        f.host.calls.clear();
        menuAnswer = c.command;
        QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(100, 45 + 5));
        EXPECT_EQ(f.host.calls, std::vector<std::string>{c.call + b});
    }
    EXPECT_EQ(list.contextRow(), 1);
    EXPECT_EQ(list.selectionMark(), 1);

    f.host.calls.clear();
    menuAnswer = cmd::kAdd;
    QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(100, 5));
    ASSERT_EQ(f.host.added.size(), 1u);
    // The new meeting takes its value from the host's picker, not from the row that was clicked.
    EXPECT_TRUE(f.host.added[0] == f.host.picker);
    menuAnswer = 0;  // menu dismissed
    QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(100, 5));
    // The calls were last cleared before the add command, so this covers both clicks: adding is
    // recorded in its own list, and a dismissed menu does nothing.
    EXPECT_TRUE(f.host.calls.empty());
    // Four commands, one add and one dismissed menu, which counts as well.
    EXPECT_EQ(menus, 6);
}

TEST_F(MeetingListTest, RightClickOnEmptySpaceShowsNoMenu) {
    f.add("A", At(2004, 3, 9, 9, 0));
    fill(At(2004, 3, 1));
    list.setSelectionMark(0);
    // Were a menu shown after all, this answer would leave a delete call behind for the last check
    // to find.
    menuAnswer = cmd::kDelete;
    QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(100, 200));
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(list.selectionMark(), 0);
    EXPECT_EQ(list.contextRow(), -1);
    EXPECT_TRUE(f.host.calls.empty());
}

TEST_F(MeetingListTest, StaleContextRowDoesNothing) {
    f.add("A", At(2004, 3, 9, 9, 0));
    fill(At(2004, 3, 1));
    // The menu is dismissed, but the click still leaves row 0 as the context row, which the next
    // fill takes away.
    QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(100, 5));
    fill(At(2004, 4, 1));  // rebuilt without that row
    list.RunCommand(cmd::kDelete);
    EXPECT_TRUE(f.host.calls.empty());
}

TEST_F(MeetingListTest, ScrollsByWholeRowsAndARefillStartsAtTheTop) {
    std::vector<std::string> ids;
    for (int day = 1; day <= 12; ++day) ids.push_back(f.add("M", At(2004, 3, day, 9, 0)));
    fill(At(2004, 3, 1));
    list.resize(600, 200);
    // Lets pending layout and resize events run before the scroll range is read.
    QCoreApplication::processEvents();
    QScrollBar* bar = list.verticalScrollBar();
    EXPECT_EQ(bar->maximum(), MeetingMaxTopIndex(12, vp()->height()));
    bar->setValue(bar->maximum());
    // The last row ends in view and its separator is drawn.
    const int last = vp()->height() / 45 - 1;
    EXPECT_EQ(grab().pixelColor(300, last * 45 + 44), QColor(132, 130, 132));
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(200, last * 45 + 20));
    EXPECT_EQ(list.selectedMeetingId(), ids.back());
    // The bar counts rows, not pixels, so 3 puts the fourth meeting at the top.
    bar->setValue(3);
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(list.selectedMeetingId(), ids[3]);
    const QImage scrolled = grab();
    EXPECT_EQ(scrolled.pixelColor(300, 44), QColor(132, 130, 132));  // a whole row at the top
    EXPECT_EQ(scrolled.pixelColor(300, 20), QColor(233, 233, 233));
    fill(At(2004, 3, 1));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(MeetingListTest, DoubleClickViewsTheRowAndEmptyListDoesNothing) {
    f.add("A", At(2004, 3, 9, 9, 0));
    const std::string b = f.add("B", At(2004, 3, 10, 9, 0));
    fill(At(2004, 3, 1));
    // y = 60 lies in row 1. The single call expected below shows that the presses within a double
    // click call nothing by themselves.
    QTest::mouseDClick(vp(), Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"View " + b});
    EXPECT_EQ(list.contextRow(), 1);

    f.host.calls.clear();
    fill(At(2004, 5, 1));
    QTest::mouseDClick(vp(), Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_TRUE(f.host.calls.empty());
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

using test::At;

TEST_F(MeetingListTest, KeysOnTheSelectedRowAndTheFocusMarker) {
    f.add("Budget review", At(2004, 3, 9, 9, 0), "Room 4", 3);
    f.add("Planning", At(2004, 3, 10, 14, 30), "Hall");
    fill(At(2004, 3, 1));
    list.setSelectionMark(1);
    const std::string id = list.selectedMeetingId();
    // A strip one pixel high at y = 47, just inside the top of the selected row, where the focus
    // marker is looked for.
    const QRect topEdge(2, 45 + 2, 200, 1);
    QApplication::setActiveWindow(&list);
    list.clearFocus();
    EXPECT_EQ(test::InkIn(grab(), topEdge, test::Rgb(233, 233, 233)), 0);
    list.setFocus();
    // Focus depends on the window being active; without it the marker check below would mean
    // nothing.
    ASSERT_TRUE(list.hasFocus());
    const QImage focused = grab();
    EXPECT_GT(test::InkIn(focused, topEdge, test::Rgb(233, 233, 233)), 50);
    // The other row keeps its colours.
    EXPECT_EQ(focused.pixelColor(vp()->width() - 3, 20), QColor(255, 255, 255));

    for (int key : {int(Qt::Key_Return), int(Qt::Key_Delete)}) {
        // Sent straight to the list, not to its viewport as the clicks are.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&list, &press);
    }
    menuAnswer = cmd::kAddToQuickView;
    QKeyEvent menu(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &menu);
    EXPECT_EQ(menus, 1);
    // One comparison for all three keys fixes their order too, and the menu count of 1 shows that
    // Return and Delete act without a menu.
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"View " + id, "Delete " + id, "QuickView " + id}));
}

}  // namespace
}  // namespace krx
