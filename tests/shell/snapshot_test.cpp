// Pictures of the shell's dialogs for looking at by eye: written only when
// KRX_SNAPSHOT_DIR names a folder.
#include <QDir>
#include <gtest/gtest.h>

#include "shell/aboutdlg.h"
#include "shell/preferencesdlg.h"

namespace krx {
namespace {

TEST(Snapshot, Dialogs) {
    const QString dir = qEnvironmentVariable("KRX_SNAPSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set KRX_SNAPSHOT_DIR to write the pictures";
    CPreferencesDlg prefs(CPreferencesDlg::FromCommand, "/home/user/Documents/Meeting Files");
    prefs.show();
    prefs.grab().save(QDir(dir).filePath("preferences.png"));
    CAboutDlg about;
    about.show();
    about.grab().save(QDir(dir).filePath("about.png"));
}

}  // namespace
}  // namespace krx
