/*
 * Checks a navigation pane of five entries, 90 pixels high each, first through its plain geometry
 * functions and then through a shown widget driven by simulated clicks and keys. The fixture's
 * callback appends each mode the pane reports to a list, so a test compares the whole sequence and
 * notices an extra or missing switch. Painting is checked by grabbing the viewport and comparing
 * its pixels with the image list, or with the focus frame the geometry functions give.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "controls/imagelist.h"
#include "panes/leftlistview.h"

namespace krx {
namespace {

using namespace leftpane;

TEST(LeftPaneGeometry, ClickAnywhereInAnEntryPicksIt) {
    struct Case { int y, top, entry; };
    // The entry is top plus y / 90 in whole numbers: y 269 with top 1 gives 2 + 1 = 3, and y 360
    // gives 4 + 1 = 5, past the last entry, so -1. A y of -1 needs its own check, because -1 / 90
    // truncates to 0.
    for (const Case c : {Case{0, 0, 0}, {89, 0, 0}, {90, 0, 1}, {2 * 90 + 70, 0, 2}, {2 * 90 + 5, 0, 2},
                         {359, 0, 3}, {360, 0, 4}, {449, 0, 4}, {450, 0, -1}, {600, 0, -1}, {-1, 0, -1},
                         {0, 1, 1}, {269, 1, 3}, {359, 1, 4}, {360, 1, -1}}) {
        EXPECT_EQ(EntryAt(c.y, c.top), c.entry) << c.y << " top " << c.top;
    }
}

TEST(LeftPaneGeometry, PictureCentredTenPixelsDownOnAFillThatSparesTheLastRow) {
    // Entry 2 starts at 180, so the picture is at y 190 and its x is (142 - 32) / 2 = 55. An odd
    // remainder rounds down: (201 - 32) / 2 gives 84.
    const EntryLayout l = LayoutEntry(2, 0, 142);
    EXPECT_EQ(l.fill, QRect(0, 180, 142, 89));
    EXPECT_EQ(l.picture, QPoint(55, 190));
    EXPECT_EQ(LayoutEntry(2, 1, 201).picture, QPoint(84, 100));
    // The highest top index is five minus the whole entries that fit: 450 / 90 = 5 leaves 0, while
    // 200 / 90 = 2 leaves 3.
    EXPECT_EQ(MaxTopIndex(450), 0);
    EXPECT_EQ(MaxTopIndex(200), 3);
}

class LeftPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        pane.resize(150, 450);
        pane.show();
    }
    QWidget* vp() { return pane.viewport(); }
    // Declared before the pane, whose callback writes to it, so it is destroyed after the pane.
    std::vector<int> modes;
    CLeftListView pane{[this](int m) { modes.push_back(m); }};
};

TEST_F(LeftPaneTest, ClicksSwitchModesAndBelowTheLastEntryNothing) {
    // Five entries end at 450, so the extra height leaves an empty strip where the click at 455
    // can land.
    pane.resize(150, 520);
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(70, 2 * 90 + 80));  // lower half of Week
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(5, 2 * 90 + 5));    // upper corner of Week
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(70, 10));
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(70, 3 * 90 + 89));
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(70, 4 * 90 + 5));   // Todos, under Month
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(70, 5 * 90 + 5));   // below Todos
    QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(70, 100));
    EXPECT_EQ(modes, (std::vector<int>{2, 2, 0, 3, 4}));
}

TEST_F(LeftPaneTest, ShortPaneScrollsByWholeEntries) {
    pane.resize(150, 200);
    QCoreApplication::processEvents();
    // The range follows the viewport's height, which a frame can make smaller than the pane's 200.
    EXPECT_EQ(pane.verticalScrollBar()->maximum(), MaxTopIndex(vp()->height()));
    pane.verticalScrollBar()->setValue(1);
    EXPECT_EQ(pane.topIndex(), 1);
    // Clicks count from the top entry: with entry 1 on top, y 5 picks 1 and y 175 picks 2.
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(70, 5));
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(70, 90 + 85));
    EXPECT_EQ(modes, (std::vector<int>{1, 2}));
}

TEST_F(LeftPaneTest, PicturesStayCentredWhenThePaneChangesWidth) {
    const ImageList pictures = LoadImageList(130, 32);
    ASSERT_EQ(pictures.count(), 5);
    for (int width : {150, 230, 90}) {
        pane.resize(width, 450);
        QCoreApplication::processEvents();
        EXPECT_EQ(pane.columnWidth(), vp()->width());
        const QImage img = vp()->grab().toImage();
        // Centring uses the viewport's width, since a frame or scroll bar takes its share of the
        // pane's.
        const int x0 = (vp()->width() - 32) / 2;
        for (int entry = 0; entry < 5; ++entry) {
            const QImage pic = pictures.image(entry).toImage();
            int compared = 0;
            for (int y = 0; y < pic.height(); y += 2)
                for (int x = 0; x < 32; ++x) {
                    const QColor c = pic.pixelColor(x, y);
                    // Partly transparent pixels blend with the background when drawn, so just the
                    // opaque ones can be compared exactly.
                    if (c.alpha() != 255) continue;
                    ASSERT_EQ(img.pixelColor(x0 + x, entry * 90 + 10 + y), c) << width << " " << entry;
                    ++compared;
                }
            // Without this a picture with no opaque pixels would pass with nothing compared.
            EXPECT_GT(compared, 10) << entry;
        }
        // Plain white around the pictures: no selection or focus drawn.
        EXPECT_EQ(img.pixelColor(2, 5), QColor(Qt::white));
        EXPECT_EQ(img.pixelColor(vp()->width() - 2, 90 + 80), QColor(Qt::white));
    }
}

TEST(LeftPaneGeometry, KeysMoveWithinTheFiveEntries) {
    struct Case { int from, key, to; };
    for (const Case c : {Case{0, Qt::Key_Down, 1}, {3, Qt::Key_Down, 4}, {4, Qt::Key_Down, 4}, {2, Qt::Key_Up, 1},
                         {0, Qt::Key_Up, 0}, {2, Qt::Key_Home, 0}, {1, Qt::Key_End, 4}, {2, Qt::Key_Left, 2}}) {
        EXPECT_EQ(EntryAfterKey(c.from, c.key), c.to) << c.from << " " << c.key;
    }
    // The frame lies 3 pixels inside the entry's fill: 142 - 6 = 136 wide and 89 - 6 = 83 high,
    // starting at 90 + 3.
    EXPECT_EQ(FocusFrame(1, 0, 142), QRect(3, 93, 136, 83));
}

TEST_F(LeftPaneTest, TheKeyboardMovesAFocusFrameAndEnterOrSpaceSwitches) {
    // A widget has the keyboard focus only in the active window, so the hasFocus checks depend on
    // this.
    QApplication::setActiveWindow(&pane);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    // A click hands the keys on; Tab (or F6) brings them here.
    pane.clearFocus();
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(70, 2 * 90 + 5));
    EXPECT_FALSE(pane.hasFocus());
    // The click moved the keyboard's entry although it left the focus alone, so the arrow keys
    // below start from 2.
    EXPECT_EQ(pane.keyboardEntry(), 2);
    pane.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pane.hasFocus());
    QTest::keyClick(&pane, Qt::Key_Down);
    EXPECT_EQ(pane.keyboardEntry(), 3);
    QTest::keyClick(&pane, Qt::Key_Return);
    QTest::keyClick(&pane, Qt::Key_Up);
    QTest::keyClick(&pane, Qt::Key_Up);
    QTest::keyClick(&pane, Qt::Key_Space);
    // The click reports 2, Down and Return report 3, and two Ups and Space report 1; moving alone
    // reports nothing.
    EXPECT_EQ(modes, (std::vector<int>{2, 3, 1}));
    EXPECT_TRUE(pane.hasFocus());

    // The frame shows where the keyboard is, only while the pane has the focus.
    const QRect frame = FocusFrame(1, 0, pane.columnWidth());
    QImage img = vp()->grab().toImage();
    int dark = 0;
    for (int x = frame.left(); x < frame.right(); ++x)
        if (qGray(img.pixel(x, frame.top())) < 64) ++dark;
    // A quarter of the width is enough, so a frame drawn with gaps passes too.
    EXPECT_GT(dark, frame.width() / 4);
    pane.clearFocus();
    img = vp()->grab().toImage();
    EXPECT_EQ(img.pixelColor(frame.left(), frame.top()), QColor(Qt::white));
}

}  // namespace
}  // namespace krx
