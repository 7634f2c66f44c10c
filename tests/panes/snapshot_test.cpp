// The navigation pane as drawn, probed at a few pixels (and saved for looking
// at when KRX_SNAPSHOT_DIR names a folder).
#include <gtest/gtest.h>

#include "tests/support/probes.h"

#include <QDir>

#include "panes/leftlistview.h"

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
            EXPECT_EQ(test::InkIn(shot, QRect(2, entry * 90 + 72, size.width() - 4, 12), background), 0) << entry;
        }
    }
}

}  // namespace
}  // namespace krx
