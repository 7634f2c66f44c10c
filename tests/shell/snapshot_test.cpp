// The shell's dialogs as drawn, probed at a few pixels (and saved for looking
// at when KRX_SNAPSHOT_DIR names a folder).
#include <QDir>
#include <gtest/gtest.h>

#include "tests/support/probes.h"

#include "shell/aboutdlg.h"
#include "shell/preferencesdlg.h"

namespace krx {
namespace {

TEST(Snapshot, Dialogs) {
    CPreferencesDlg prefs(CPreferencesDlg::FromCommand, "/home/user/Documents/Meeting Files");
    prefs.show();
    const QImage prefsShot = test::Snapshot(prefs.grab(), "preferences.png");
    // The background picture fills the dialog: far from one flat colour.
    EXPECT_GT(test::InkIn(prefsShot, prefsShot.rect(), test::Pixel(prefsShot, 1, 1)), prefsShot.width() * 5);
    CAboutDlg about;
    about.show();
    const QImage aboutShot = test::Snapshot(about.grab(), "about.png");
    EXPECT_GT(test::InkIn(aboutShot, aboutShot.rect(), test::Pixel(aboutShot, 1, 1)), aboutShot.width() * 5);
}

}  // namespace
}  // namespace krx
