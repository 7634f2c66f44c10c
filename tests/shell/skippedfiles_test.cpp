/*
 * Checks the report on meeting files that could not be read, as text and as a window. The summary
 * text names a limited number of files and counts the rest, while the details give one line per
 * file. The window is then filled with very long lists to show that its size follows the screen
 * and not the list.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include "shell/skippedfilesdlg.h"
#include "shell/storemessages.h"

namespace krx {
namespace {

// Numbering from 100000 keeps the names equally long for the counts used here, so no name is the
// beginning of another and a search for one cannot match a different file.
std::vector<SkippedFile> ManySkipped(int count) {
    std::vector<SkippedFile> skipped;
    skipped.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        skipped.push_back({"meeting" + std::to_string(100000 + i) + ".mtg", "file ends in the middle of a value"});
    }
    return skipped;
}

TEST(SkippedFiles, TheSummaryNamesAFewTheDetailsAll) {
    for (int count : {1, 5, 6, 300}) {
        const auto skipped = ManySkipped(count);
        const QString summary = SkippedFilesText(skipped);
        EXPECT_LE(summary.count(QLatin1Char('\n')), kSkippedFilesShown + 3) << count;
        EXPECT_TRUE(summary.contains("meeting100000.mtg: file ends")) << count;
        EXPECT_EQ(summary.contains("more"), count > kSkippedFilesShown) << count;
        if (count > kSkippedFilesShown) {
            // The rest is the total less the names shown, and the last file must be among those
            // left out.
            EXPECT_TRUE(summary.contains(QStringLiteral("%1 more").arg(count - kSkippedFilesShown)));
            EXPECT_FALSE(summary.contains(QString::fromStdString(skipped.back().fileName)));
        }
        EXPECT_EQ(SkippedFilesDetails(skipped).split('\n').size(), count);
    }
    EXPECT_TRUE(SkippedFilesText(ManySkipped(300)).startsWith("300 meeting files are damaged"));
    // A line break in a name cannot add a line.
    const QString odd = SkippedFilesText({{"a\nb.mtg", "x"}});
    EXPECT_EQ(odd.count('\n'), SkippedFilesText({{"ab.mtg", "x"}}).count('\n'));
}

TEST(SkippedFiles, TheWindowNeverOutgrowsTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int count : {300, 100000}) {
        std::unique_ptr<QDialog> dialog(MakeSkippedFilesDialog(nullptr, ManySkipped(count)));
        auto* box = static_cast<CSkippedFilesDlg*>(dialog.get());
        box->show();
        for (bool details : {false, true}) {
            box->ShowDetails(details);
            EXPECT_LE(box->frameGeometry().height(), screen.height()) << count << details;
            EXPECT_TRUE(box->okButton()->isVisible());
            // The button's geometry is relative to its parent widget, so it is moved into the
            // window's coordinates before the test that it lies inside.
            EXPECT_TRUE(box->rect().contains(box->okButton()->geometry().translated(
                box->okButton()->parentWidget()->mapTo(box, QPoint()))));
        }
        // A plain text view has one block per line, so the block count shows that no file was cut
        // from the details.
        EXPECT_EQ(box->detailsView()->blockCount(), count);
    }
}

}  // namespace
}  // namespace krx
