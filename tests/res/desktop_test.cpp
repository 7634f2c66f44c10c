// The desktop entry and the AppStream metainfo pass their validators, and
// the icon they name exists at every size.
#include "res/appicon.h"

#include <QDir>
#include <QImage>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace krx {
namespace {

// Checks the desktop files in the source tree itself, not an installed copy, since KRX_SOURCE_DIR
// is pasted into the path at compile time. Two tests confirm that a file exists and hand it to an
// external validator through one helper; the third loads the icon images and compares them with
// what AppIcon() offers.
QString DesktopDir() { return QStringLiteral(KRX_SOURCE_DIR "/res/desktop"); }

// Runs a validator; fails with its output when it does not pass.
void Validate(const QString& program, const QStringList& args) {
    const QString path = QStandardPaths::findExecutable(program);
    // The skip returns from this helper only, so callers make it their last step.
    if (path.isEmpty()) GTEST_SKIP() << program.toStdString() << " is not installed";
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, args);
    // Also false when the program could not start, so no exit code is read then.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
}

TEST(Desktop, EntryPassesDesktopFileValidate) {
    const QString file = DesktopDir() + QStringLiteral("/org.halcyra.Kestrix.desktop");
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    Validate(QStringLiteral("desktop-file-validate"), {file});
}

TEST(Desktop, MetainfoPassesAppstreamValidate) {
    const QString file = DesktopDir() + QStringLiteral("/org.halcyra.Kestrix.metainfo.xml");
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    Validate(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), file});
}

TEST(Desktop, IconExistsAtEveryHicolorSize) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file = DesktopDir() + QStringLiteral("/icons/hicolor/%1x%1/apps/org.halcyra.Kestrix.png").arg(size);
        // A missing or unreadable file loads as a null image of size 0x0, so this covers existence
        // too.
        EXPECT_EQ(QImage(file).size(), QSize(size, size)) << file.toStdString();
    }
    const QIcon icon = AppIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().size(), 8);
}

}  // namespace
}  // namespace krx
