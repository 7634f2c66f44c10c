/*
 * Checks the arithmetic of equally tall rows: where a row lies, which row a scrolled point hits
 * (-1 for none), and how far a view can scroll.
 */
#include "controls/fixedrows.h"

#include <QScrollBar>
#include <gtest/gtest.h>

namespace krx {
namespace {

TEST(FixedRows, BoundsHitsAndScrollLimits) {
    const FixedRows rows{45, 5};
    EXPECT_EQ(rows.bounds(2, 300, 0), (EdgeRect{0, 90, 300, 135}));
    EXPECT_EQ(rows.bounds(2, 300, 45), (EdgeRect{0, 45, 300, 90}));  // one row scrolled off
    struct Case { int y, scroll, row; };
    for (const Case c : {Case{0, 0, 0}, {44, 0, 0}, {45, 0, 1}, {224, 0, 4}, {225, 0, -1}, {-1, 0, -1},
                         {0, 90, 2}, {-1, 90, 1}, {134, 90, 4}, {135, 90, -1}})
        EXPECT_EQ(rows.at(c.y, c.scroll), c.row) << c.y << " scrolled " << c.scroll;
    // No height still counts as one row. 134 / 45 gives 2 whole rows, so the last top index is 5 -
    // 2 = 3.
    EXPECT_EQ(rows.wholeRowsIn(0), 1);
    EXPECT_EQ(rows.wholeRowsIn(134), 2);
    EXPECT_EQ(rows.maxTopIndex(134), 3);
    EXPECT_EQ(rows.maxTopIndex(1000), 0);
    EXPECT_EQ((FixedRows{45, 0}).maxTopIndex(10), 0);
}

TEST(FixedRows, ScrollBarCountsWholeRows) {
    QScrollBar bar;
    // 200 / 90 gives 2 whole rows, so 4 - 2 = 2 is the maximum.
    SetWholeRowScrollRange(&bar, FixedRows{90, 4}, 200);
    EXPECT_EQ(bar.maximum(), 2);
    EXPECT_EQ(bar.pageStep(), 2);
    SetWholeRowScrollRange(&bar, FixedRows{90, 4}, 400);
    EXPECT_EQ(bar.maximum(), 0);
}

}  // namespace
}  // namespace krx
