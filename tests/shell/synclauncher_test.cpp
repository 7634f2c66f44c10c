/*
 * Checks that SyncLauncher starts nothing while no manager is configured, and passes both switches
 * once one is.
 */
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shell/synclauncher.h"

namespace krx {
namespace {

TEST(SyncLauncher, StartsTheConfiguredManagerWithShowAndSyncNow) {
    QTemporaryDir dir;
    const QString config = dir.path() + "/sync.conf";
    SyncLauncher::SetConfigPath(config);
    QStringList started;
    SyncLauncher::SetStarter([&](const QString& program, const QStringList& args) {
        started << program << args;
        return true;
    });

    SyncLauncher().Run();
    EXPECT_TRUE(started.isEmpty());  // nothing configured: nothing happens

    {
        // The inner block matters: QSettings writes its file when destroyed, so the path is on
        // disk before the second Run().
        QSettings s(config, QSettings::IniFormat);
        s.setValue("SyncManager/Path", "/opt/sync manager/bin/syncmgr");
    }
    SyncLauncher().Run();
    EXPECT_EQ(started, (QStringList{"/opt/sync manager/bin/syncmgr", "/show", "/syncnow"}));

    // Both hooks are static, and the starter refers to locals of this test.
    SyncLauncher::SetStarter({});
    SyncLauncher::SetConfigPath({});
}

}  // namespace
}  // namespace krx
