// The quick-add sheet as drawn, probed at a few pixels (and saved for
// looking at when KRX_SNAPSHOT_DIR names a folder).
#include <gtest/gtest.h>

#include "tests/support/dialogscript.h"
#include "tests/support/probes.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include "editor/quicksheet.h"

namespace krx {
namespace {

TEST(Snapshot, QuickAddSheet) {
    QTemporaryDir folder;
    MeetingStore store([&] { return folder.path().toStdString(); });
    CQuickSheet sheet(store, "Quickly Add a Meeting");
    test::DialogScript script;
    script.exec = [&](QDialog& d) {
        auto& s = static_cast<CQuickSheet&>(d);
        s.page()->titleEdit()->setText("Budget review");
        s.page()->venueEdit()->setText("Room 4");
        s.show();
        const QImage shot = test::Snapshot(s.grab(), "quickadd.png");
        QLineEdit* title = s.page()->titleEdit();
        const QRect box(title->mapTo(&s, QPoint(0, 0)), title->size());
        const QRgb base = test::Pixel(shot, box.right() - 4, box.center().y());
        EXPECT_GT(test::InkIn(shot, box.adjusted(3, 3, -box.width() / 2, -3), base), 30) << "the typed title";
        EXPECT_EQ(test::InkIn(shot, QRect(box.right() - 30, box.top() + 4, 20, box.height() - 8), base), 0);
        return int(QDialog::Rejected);
    };
    sheet.run();
}

}  // namespace
}  // namespace krx
