// The todos of every meeting in the frame (View > Todos, Ctrl+5, the
// navigation pane's fifth entry) and New Follow-up Meeting.
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QUndoStack>
#include <map>

#include "calendar/calendarpage.h"
#include "calendar/todos/todofilter.h"
#include "calendar/todos/todomodel.h"
#include "calendar/todos/todosview.h"
#include "editor/detailpage.h"
#include "panes/leftlistview.h"
#include "res/commandids.h"
#include "tests/shell/shell_fixture.h"

namespace krx::test {
namespace {

OleDateTime At(int y, int mo, int d, int h, int mi) { return OleDateTime::FromParts(y, mo, d, h, mi, 0); }

class TodosFrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        // The files are written through a separate store before the frame exists, so the frame
        // under test works from what is on disk.
        MeetingStore writer([this] { return workingDirectory; });
        // The 30th is chosen so that a week later crosses the month's end: 30 + 7 = 37, less
        // January's 31 days, gives 6 February.
        MeetingRecord r = Meeting("Budget", 2004, 1, 30, 14, 0);
        r.id = id;
        r.venue = "Room 4";
        ASSERT_TRUE(writer.ModifyMeeting(r).ok);
        ASSERT_TRUE(writer.WriteAgenda(id, {AgendaItem{At(2004, 1, 30, 13, 30), "Coffee"}}).ok);
        ASSERT_TRUE(writer.WriteAttendees(id, {"Ann"}).ok);
        ASSERT_TRUE(writer.WriteTodos(id, {{"Sent", High, 1}, {"Call the bank", Low, 0}}).ok);
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        frame->resize(1280, 900);
    }
    // Maps each file name to its full contents, hidden files included, so that comparing two
    // results also reveals leftover temporary files. An unreadable file gets a marker text, which
    // keeps it distinct from an empty one.
    std::map<QString, std::string> Folder() const {
        std::map<QString, std::string> files;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            QFile f(dir.filePath(name));
            files[name] = f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<unreadable>");
        }
        return files;
    }
    CCalendarPage& Page() { return *frame->calendar(); }
    CTodosView& Todos() { return *static_cast<CTodosView*>(Page().modeView(ModeTodos)); }

    const std::string id = "2004013014000010";
    std::unique_ptr<MeetingStore> store;
    // Declared after `store`, so it is destroyed first; it holds a raw pointer to the store.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(TodosFrameTest, FollowUpOpensTheWizardFilledAndCancelLeavesNothing) {
    QAction* followUp = frame->action(cmd::kFollowUpMeeting);
    ASSERT_NE(followUp, nullptr);
    EXPECT_EQ(followUp->text(), "New &Follow-up Meeting...");
    const auto before = Folder();

    // What the wizard opens on: a week later over the month's end, the
    // agenda moved with it, only the open todo.
    std::string made;
    sheetDriver = [&](CMeetingSheet& sheet) {
        made = sheet.meetingId();
        EXPECT_TRUE(sheet.isWizard());
        // The new meeting can already be looked up while the wizard is open, so cancelling has to
        // remove it again, not merely refrain from saving.
        const MeetingRecord r = store->Lookup(made);
        EXPECT_EQ(r.title, "Budget");
        EXPECT_EQ(r.venue, "Room 4");
        EXPECT_EQ(r.date, At(2004, 2, 6, 14, 0));
        // rfind with position 0 tests for a prefix only; the date text after the comma is left
        // open.
        EXPECT_EQ(r.notes.rfind("Follow-up of Budget, ", 0), 0u) << r.notes;
        const auto agenda = store->ReadAgenda(made).items;
        // The size is tested first, so an empty list fails the check instead of being indexed. The
        // item was 30 minutes before the meeting and must stay so.
        EXPECT_TRUE(agenda.size() == 1 && agenda[0].time == At(2004, 2, 6, 13, 30));
        const auto todos = store->ReadTodos(made).items;
        EXPECT_TRUE(todos.size() == 1 && todos[0].text == "Call the bank");
        EXPECT_EQ(store->ReadAttendees(made).items, std::vector<std::string>{"Ann"});
        return int(QDialog::Rejected);
    };
    frame->AddFollowUpMeeting(id);
    // An empty id would mean the driver never ran, and none of the checks inside it either.
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(Folder(), before);
    EXPECT_EQ(store->map().size(), 1u);
    EXPECT_EQ(frame->undoStack()->count(), 0);

    // Finished, it stays; the original is as it was, and Undo takes it away whole.
    sheetDriver = [](CMeetingSheet& sheet) {
        sheet.accept();
        return int(QDialog::Accepted);
    };
    frame->AddFollowUpMeeting(id);
    EXPECT_EQ(store->map().size(), 2u);
    // Indexing the map yields an empty string for a missing name, so a deleted file shows up as
    // changed bytes.
    for (const auto& [name, bytes] : before) EXPECT_EQ(Folder()[name], bytes) << name.toStdString();
    EXPECT_EQ(frame->action(cmd::kUndo)->text(), "&Undo New Follow-up Meeting");
    frame->action(cmd::kUndo)->trigger();
    EXPECT_EQ(Folder(), before);
}

TEST_F(TodosFrameTest, TheFifthViewWritesTodosThatUndoTakesBack) {
    // Ctrl+5, the View menu and the navigation pane's last entry.
    EXPECT_EQ(frame->action(cmd::kShowTodos)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_5));
    frame->navigationPane()->setFocus();
    QTest::keyClick(frame->navigationPane(), Qt::Key_End);
    QTest::keyClick(frame->navigationPane(), Qt::Key_Return);
    ASSERT_EQ(Page().currentMode(), ModeTodos);
    EXPECT_TRUE(frame->action(cmd::kShowTodos)->isChecked());
    EXPECT_FALSE(frame->action(cmd::kShowMonth)->isChecked());
    frame->RunCommand(cmd::kShowAgenda);
    frame->RunCommand(cmd::kShowTodos);
    ASSERT_EQ(Page().currentMode(), ModeTodos);

    // The open todo is the current row; the meeting commands act on its meeting.
    ASSERT_EQ(Todos().filter()->rowCount(), 1);
    Todos().table()->setCurrentIndex(Todos().filter()->index(0, CTodoModel::TextColumn));
    // Called directly so that the action states read below reflect the row just selected.
    frame->UpdateCommandStates();
    EXPECT_EQ(frame->SelectedMeetingId(), id);
    EXPECT_TRUE(frame->action(cmd::kModify)->isEnabled());
    EXPECT_TRUE(frame->action(cmd::kFollowUpMeeting)->isEnabled());

    const auto before = Folder();
    QTest::keyClick(Todos().table(), Qt::Key_Space);
    EXPECT_EQ(store->ReadTodos(id).items[1].done, 1);
    EXPECT_EQ(Todos().filter()->rowCount(), 0);
    EXPECT_EQ(frame->action(cmd::kUndo)->text(), "&Undo Change Todo");
    frame->action(cmd::kUndo)->trigger();
    EXPECT_EQ(Folder(), before);
    // The files are back as soon as Undo returns, but the view is checked only after pending
    // events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(Todos().filter()->rowCount(), 1);

    // Enter opens the meeting's Modify sheet on its todo page.
    int page = -1;
    sheetDriver = [&](CMeetingSheet& sheet) {
        page = sheet.currentIndex();
        return int(QDialog::Rejected);
    };
    // The row was filtered out and came back, so the current index is set anew before the key is
    // sent.
    Todos().table()->setCurrentIndex(Todos().filter()->index(0, CTodoModel::TextColumn));
    QTest::keyClick(Todos().table(), Qt::Key_Return);
    ASSERT_FALSE(sheets.empty());
    EXPECT_EQ(sheets.back().meetingId, id);
    EXPECT_FALSE(sheets.back().wizard);
    EXPECT_EQ(page, 2);
}

}  // namespace
}  // namespace krx::test
