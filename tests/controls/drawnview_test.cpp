// The skeleton the self-drawn views share, on a small view of ten 20-pixel
// rows: which handler a key reaches, where item rectangles and the header
// lie, how far the view scrolls to show an item, the focus marker, and the
// ends of a drag.
#include "controls/drawnview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/fixedrows.h"
#include "res/bitmapids.h"

namespace krx {
namespace {

constexpr int kRowHeight = 20;
constexpr int kRows = 10;

class RowsView : public CDrawnView {
public:
    // Without a frame the viewport fills the whole view until a header is set, so the 120 by 100
    // given in SetUp is also the viewport's size.
    RowsView() { setFrameStyle(QFrame::NoFrame); }

    QString accessibleName() const override { return QStringLiteral("Rows"); }
    int accessibleItemCount() const override { return kRows; }
    QString accessibleItemName(int index) const override { return QString::number(index); }
    int accessibleCurrentItem() const override { return current; }

    using CDrawnView::beginDrag;
    using CDrawnView::endDrag;
    using CDrawnView::scrollIntoView;
    using CDrawnView::scrollRowIntoView;
    using CDrawnView::setHeader;

    int current = 0;
    int itemKeys = 0;
    int moves = 0;

protected:
    // In viewport coordinates, so it moves with the scroll bar: row 1 has its top at 20, and at 0
    // once the view is scrolled by 20. An index outside 0..9 gives an empty rectangle, which the
    // accessible rectangle and the focus marker rely on.
    QRect itemRect(int index) const override {
        if (index < 0 || index >= kRows) return {};
        return FixedRows{kRowHeight, kRows}.bounds(index, viewport()->width(), scrollValue()).rect();
    }
    // True means the key is used up; false hands it on to navigationKey and then to the scroll
    // area.
    bool itemKey(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return) return false;
        ++itemKeys;
        return true;
    }
    bool navigationKey(QKeyEvent* event) override {
        // Return is also taken here, to show that the item key comes first.
        if (event->key() != Qt::Key_Down && event->key() != Qt::Key_Return) return false;
        ++moves;
        return true;
    }
    void resizeEvent(QResizeEvent* event) override {
        CDrawnView::resizeEvent(event);
        // Ten rows are 200 pixels, so a viewport 100 high scrolls from 0 to 100. The range depends
        // on the viewport's height and has to be set again on a resize.
        setPixelScrollRange(kRows * kRowHeight, kRowHeight);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), Qt::white);
        paintFocusMarker(p, current, QMargins(2, 2, 3, 3));
    }
};

struct DrawnViewTest : ::testing::Test {
    void SetUp() override {
        view.resize(120, 100);
        view.show();
        // Lets the pending show and resize events run before a test reads the scroll range.
        QApplication::processEvents();
    }
    RowsView view;
};

TEST_F(DrawnViewTest, KeysGoToTheItemThenTheMovesThenTheScrollArea) {
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.itemKeys, 1);
    EXPECT_EQ(view.moves, 1);
    QTest::keyClick(&view, Qt::Key_PageDown);  // neither takes it: the bar moves a page
    EXPECT_EQ(view.verticalScrollBar()->value(), 100);
}

TEST_F(DrawnViewTest, ItemRectanglesAndTheHeaderSitBesideTheViewport) {
    QWidget header(&view);
    view.setHeader(&header, 16);
    view.resize(130, 100);  // the header is placed on a resize
    QApplication::processEvents();
    EXPECT_EQ(header.geometry(), QRect(0, 0, view.viewport()->width(), 16));
    EXPECT_EQ(view.viewport()->geometry().top(), 16);
    // The accessible rectangle is in the view's coordinates, so the header's 16 pixels are added
    // to row 1's top: 16 + 20 = 36. Scrolled by one row, it lies directly under the header.
    EXPECT_EQ(view.accessibleItemRect(1), QRect(0, 16 + kRowHeight, view.viewport()->width(), kRowHeight));
    view.verticalScrollBar()->setValue(kRowHeight);
    EXPECT_EQ(view.accessibleItemRect(1).top(), 16);
    EXPECT_TRUE(view.accessibleItemRect(kRows).isEmpty());
    EXPECT_TRUE(view.accessibleItemRect(-1).isEmpty());
}

TEST_F(DrawnViewTest, ScrollsAsLittleAsShowsTheItem) {
    // The viewport shows 100 pixels (or, by rows, 4 whole rows).
    struct Case { int from, top, height, to; };
    // An item in view moves nothing. One below the view brings its bottom to the lower edge: 90 +
    // 20 - 100 = 10, and 150 + 20 - 100 = 70. One above it brings its top to the upper edge, as
    // from 60 to 40.
    for (const Case c : {Case{0, 40, 20, 0}, {0, 90, 20, 10}, {0, 180, 20, 100}, {60, 40, 20, 40}, {60, 150, 20, 70}}) {
        view.verticalScrollBar()->setValue(c.from);
        view.scrollIntoView(c.top, c.height);
        EXPECT_EQ(view.verticalScrollBar()->value(), c.to) << c.from << " " << c.top;
    }
    // Here the bar's value counts rows. With 4 in view from row 0, row 3 is the last one shown;
    // row 4 needs 4 - 4 + 1 = 1, and row 6 needs 3.
    for (const Case c : {Case{0, 3, 0, 0}, {0, 4, 0, 1}, {5, 2, 0, 2}, {2, 6, 0, 3}}) {
        view.verticalScrollBar()->setValue(c.from);
        view.scrollRowIntoView(c.top, 4);
        EXPECT_EQ(view.verticalScrollBar()->value(), c.to) << c.from << " row " << c.top;
    }
}

TEST_F(DrawnViewTest, TheFocusMarkerShowsOnlyWithTheFocus) {
    auto inkInRow = [&] {
        const QImage image = view.viewport()->grab().toImage();
        int ink = 0;
        for (int x = 0; x < image.width(); ++x) ink += (image.pixel(x, 2) & 0xFFFFFF) != 0xFFFFFF;
        return ink;
    };
    view.clearFocus();
    EXPECT_EQ(inkInRow(), 0);
    view.activateWindow();
    view.setFocus();
    ASSERT_TRUE(view.hasFocus());
    EXPECT_GT(inkInRow(), 20);
    view.current = -1;  // no item: no marker
    EXPECT_EQ(inkInRow(), 0);
}

TEST_F(DrawnViewTest, ADragEndsOnceWithItsItemOrIsCancelled) {
    view.beginDrag("a", bmp::kDayDragPicture, 16, view.mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(view.isDragging());
    EXPECT_NE(view.dragImage().window(), nullptr);
    // Ending a drag hands out its item and forgets it, so a second end returns an empty string and
    // can't drop the item twice.
    EXPECT_EQ(view.endDrag(), "a");
    EXPECT_FALSE(view.isDragging());
    EXPECT_EQ(view.dragImage().window(), nullptr);
    EXPECT_EQ(view.endDrag(), "");

    view.beginDrag("b", bmp::kDayDragPicture, 16, view.mapToGlobal(QPoint(5, 5)));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isDragging());
    EXPECT_EQ(view.endDrag(), "");

    view.beginDrag("c", bmp::kDayDragPicture, 16, view.mapToGlobal(QPoint(5, 5)));
    view.hide();  // the release would never come
    EXPECT_FALSE(view.isDragging());
}

}  // namespace
}  // namespace krx
