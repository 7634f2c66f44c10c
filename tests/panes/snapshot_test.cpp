// A picture of the navigation pane for looking at by eye: written only when
// KRX_SNAPSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <QDir>

#include "panes/leftlistview.h"

namespace krx {
namespace {

TEST(Snapshot, NavigationPane) {
    const QString dir = qEnvironmentVariable("KRX_SNAPSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set KRX_SNAPSHOT_DIR to write the pictures";
    CLeftListView pane([](int) {});
    pane.resize(150, 450);
    pane.show();
    pane.grab().save(QDir(dir).filePath("navigation.png"));
    pane.resize(250, 300);
    pane.grab().save(QDir(dir).filePath("navigation-wide-short.png"));
}

}  // namespace
}  // namespace krx
