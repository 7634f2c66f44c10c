// A picture of the quick-add sheet for looking at by eye: written only when
// KRX_SNAPSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include "editor/quicksheet.h"

namespace krx {
namespace {

TEST(Snapshot, QuickAddSheet) {
    const QString dir = qEnvironmentVariable("KRX_SNAPSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set KRX_SNAPSHOT_DIR to write the pictures";
    QTemporaryDir folder;
    MeetingStore store([&] { return folder.path().toStdString(); });
    CQuickSheet sheet(store, "Quickly Add a Meeting");
    CQuickSheet::SetRunner([&](CQuickSheet& s) {
        s.page()->titleEdit()->setText("Budget review");
        s.page()->venueEdit()->setText("Room 4");
        s.show();
        s.grab().save(QDir(dir).filePath("quickadd.png"));
        return int(QDialog::Rejected);
    });
    sheet.run();
    CQuickSheet::SetRunner({});
}

}  // namespace
}  // namespace krx
