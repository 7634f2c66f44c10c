// The navigation pane as drawn, probed at a few pixels (and saved for looking
// at when KRX_SNAPSHOT_DIR names a folder).
#include <gtest/gtest.h>

#include "tests/support/probes.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "panes/leftlistview.h"
#include "panes/rightlistview.h"

namespace krx {
namespace {

TEST(Snapshot, NavigationPane) {
    CLeftListView pane([](int) {});
    pane.resize(150, 450);
    pane.show();
    for (QSize size : {QSize(150, 450), QSize(250, 300)}) {
        pane.resize(size);
        const QImage shot = test::Snapshot(pane.grab(), size.width() == 150 ? "navigation.png" : "navigation-wide-short.png");
        const QRgb background = test::Pixel(shot, 3, 3);
        // Each whole 90-pixel entry shows its picture and label, and the
        // space between two entries stays empty.
        for (int entry = 0; entry < std::min(leftpane::kEntryCount, size.height() / 90); ++entry) {
            EXPECT_GT(test::InkIn(shot, QRect(2, entry * 90 + 10, size.width() - 4, 55), background), 100) << entry;
            EXPECT_EQ(test::InkIn(shot, QRect(2, entry * 90 + 72, pane.viewport()->width() - 4, 12), background), 0)
                << entry;
        }
    }
}

TEST(Snapshot, QuickViewPane) {
    QuickViewMap map;
    MeetingRecord r;
    r.id = "2004010109000010";
    r.title = "Quarterly budget review";  // 23 characters: cut
    r.iconIndex = 9;
    map.set(r.id, r);
    map.set("2004010110000010", MeetingRecord{});  // a vanished meeting: no caption
    CRightListView pane(&map, {});
    pane.resize(150, 560);
    pane.InitialUpdate();
    pane.ShowExportEntry();
    pane.show();
    QCoreApplication::processEvents();  // the scroll bar hides once its range is known
    pane.clearFocus();  // alone in its window it takes the focus, which the keys' frame would show
    const QImage shot = test::Snapshot(pane.grab(), "quickview.png");
    const QRgb white = test::Rgb(255, 255, 255);
    const int width = pane.viewport()->width();
    const int frame = pane.viewport()->geometry().top();
    for (int entry = 0; entry < pane.count(); ++entry) {
        const rightpane::EntryLayout l = rightpane::LayoutEntry(entry, 0, width);
        const QRect picture = QRect(l.picture, QSize(32, 30)).translated(frame, frame);
        const QRect caption = l.caption.translated(frame, frame);
        EXPECT_GT(test::InkIn(shot, picture, white), 30) << entry;
        // Nothing between the picture and the caption band, nor under it.
        EXPECT_EQ(test::InkIn(shot, QRect(frame, picture.bottom() + 1, width, caption.top() - picture.bottom() - 1), white), 0)
            << entry;
        EXPECT_EQ(test::InkIn(shot, QRect(frame, caption.bottom() + 1, width, 4), white), 0) << entry;
        // Every entry but the vanished meeting's has a caption.
        EXPECT_EQ(test::InkIn(shot, caption, white) > 20, !pane.entries().at(entry).text.isEmpty()) << entry;
    }
    // With the keyboard here, a dotted frame marks the current entry alone.
    pane.setFocus();
    pane.ActivateEntry(-1);  // nothing
    QTest::keyClick(&pane, Qt::Key_Down);
    const QImage focused = test::Snapshot(pane.grab(), "quickview-focus.png");
    EXPECT_GT(test::InkIn(focused, QRect(frame + 4, frame + 90 + 2, width - 8, 1), white), 20);
    EXPECT_EQ(test::InkIn(focused, QRect(frame + 4, frame + 2, width - 8, 1), white), 0);
}

}  // namespace
}  // namespace krx
