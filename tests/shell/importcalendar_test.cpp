// File > Import iCalendar and iCalendar files dropped on the window.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

#include "calendar/calendarpage.h"
#include "calendar/shared/displaymode.h"
#include "res/commandids.h"
#include "shell/skippedfilesdlg.h"
#include "shell_fixture.h"

namespace krx {
namespace {

using test::ShellTest;

// Two events and one to-do that names no event, so an import should give two meetings and one
// skipped entry. The first event starts at 20240612T083000, 12 June 2024 at 08:30, which is the
// day the frame has to show afterwards.
const char kCalendar[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//EN\r\n"
    "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20240612T083000\r\nSUMMARY:Planning\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20240701T100000\r\nSUMMARY:Review\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Lost\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";

class ImportCalendarTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The store gets a function instead of a path, so it reads workingDirectory when it needs
        // the folder and follows later changes to it.
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        frame->resize(1280, 900);
        // Answers each dialog in code, so no test waits for a user. The summary's texts are copied
        // out here, while the dialog certainly exists; other dialogs are simply accepted.
        dialogExec = [this](QDialog& dialog) {
            if (auto* summary = dynamic_cast<CSkippedFilesDlg*>(&dialog)) {
                summaries.push_back(summary->summaryLabel()->text());
                details.push_back(summary->detailsView()->toPlainText());
            }
            return int(QDialog::Accepted);
        };
    }
    // The local QFile closes and flushes in its destructor, so the whole text is on disk before
    // the caller passes the path on.
    QString File(const char* name, const char* text) {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

    QTemporaryDir files;
    std::unique_ptr<MeetingStore> store;
    // Declared after store so that it is destroyed first: the frame was given a plain pointer to
    // the store.
    std::unique_ptr<CMainFrame> frame;
    std::vector<QString> summaries, details;
};

TEST_F(ImportCalendarTest, TheFileMenuImportsReportsAndShowsTheFirstMeetingsDay) {
    QMenu* file = frame->menuBar()->actions().first()->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->actions().first()->text(), "&Import iCalendar...");
    const QString path = File("team.ics", kCalendar);
    script.open = [&] { return path; };
    frame->action(cmd::kImportICalendar)->trigger();

    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0], "Imported from team.ics:\n2 meetings added, 0 updated, 1 skipped.");
    EXPECT_TRUE(details[0].startsWith("added: Planning (")) << details[0].toStdString();
    EXPECT_TRUE(details[0].contains("skipped: task \"Lost\": it belongs to no event of the file"));
    EXPECT_EQ(store->map().size(), 2u);
    EXPECT_EQ(frame->calendar()->currentMode(), ModeDay);
    EXPECT_EQ(frame->pickerDateTime().parts()->day, 12);
    EXPECT_EQ(frame->pickerDateTime().parts()->month, 6);

    // Again: the same meetings, updated.
    frame->action(cmd::kImportICalendar)->trigger();
    // The file has not changed, so both events now count as updated, and a map that still holds
    // two shows that no duplicate was made.
    EXPECT_EQ(summaries.back(), "Imported from team.ics:\n0 meetings added, 2 updated, 1 skipped.");
    EXPECT_EQ(store->map().size(), 2u);

    // Cancelled: nothing happens; not iCalendar: said so, nothing imported.
    script.open = [] { return QString(); };
    // An empty path means the file dialog was cancelled. The count stays at two, one summary for
    // each import above.
    frame->action(cmd::kImportICalendar)->trigger();
    EXPECT_EQ(summaries.size(), 2u);
    const QString notes = File("notes.ics", "just notes\n");
    script.open = [&] { return notes; };
    frame->action(cmd::kImportICalendar)->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("not an iCalendar file")) << messages[0].toStdString();
    EXPECT_EQ(summaries.size(), 2u);
}

TEST_F(ImportCalendarTest, DroppedIcsFilesAreImportedAndOthersRefused) {
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(File("notes.txt", "x"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the answer can be read on the next line
    // without running an event loop.
    QCoreApplication::sendEvent(frame.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData ics;
    // The upper-case suffix is deliberate: file systems keep the case, so a check for .ics has to
    // ignore it.
    ics.setUrls({QUrl::fromLocalFile(File("team.ICS", kCalendar))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &ics, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &ics, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame.get(), &drop);
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(store->map().size(), 2u);
}

}  // namespace
}  // namespace krx
