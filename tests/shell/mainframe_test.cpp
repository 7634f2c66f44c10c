/*
 * Drives the main frame through its commands, menus and splitter bars and checks what ends up on
 * screen, in the store, on disk and in the user settings. A test usually writes meeting files with
 * Put, makes the frame with the first call to Frame(), sets the answers that dialogs and message
 * boxes will give, and then runs a command. The answers go in through hooks such as answer,
 * sheetAction and dialogExec, and what was asked comes back in messages, sheets and notices. Files
 * written after the frame exists are seen only after a refresh. The splitter's arithmetic is
 * tested without a frame.
 */
#include <QAction>
#include <QLineEdit>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QMenuBar>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include "calendar/calendarpage.h"
#include "calendar/daylistctrl.h"
#include "calendar/displaymode.h"
#include "calendar/meetinglistctrl.h"
#include "controls/meetingmenu.h"
#include "controls/monthpicker.h"
#include "controls/qtdate.h"
#include "controls/panesplitter.h"
#include "panes/rightlistview.h"
#include "shell/aboutdlg.h"
#include "shell/help.h"
#include "editor/detailpage.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

class FrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
    }
    // Makes the frame on first use, so a test can prepare files, or change workingDirectory,
    // before the first load. After frame.reset() the next call makes a new frame, which acts as a
    // fresh start of the program.
    CMainFrame& Frame() {
        if (!frame) frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        return *frame;
    }
    CCalendarPage& Page() { return *Frame().calendar(); }
    // Shows the agenda of January 2004 with row `row` selected.
    void SelectAgendaRow(int row) {
        // Also makes the frame if there is none yet, so call Put before this. The row counts
        // within the list for the chosen date, so mode and date are set before the mark, and the
        // command states are brought up to date last because they depend on the selection.
        Frame().setPickerDateTime(OleDateTime::FromParts(2004, 1, 1, 9, 0, 0));
        Page().SwitchMode(ModeAgenda);
        Page().SetDate(OleDateTime::FromParts(2004, 1, 1, 9, 0, 0));
        Page().meetingList()->setSelectionMark(row);
        Frame().UpdateCommandStates();
    }
    bool Enabled(int id) { return Frame().action(id)->isEnabled(); }

    std::unique_ptr<MeetingStore> store;
    // Must stay below store: members are destroyed in reverse order, and the frame holds a pointer
    // to the store.
    std::unique_ptr<CMainFrame> frame;
};

TEST(SplitterRules, ColumnWidthsBarsAndPercentages) {
    // The percentages place the two bars, not the widths: 1280 * 15 / 100 = 192 and 1280 * 85 /
    // 100 = 1088, which leaves 1088 - 192 = 896 for the middle and 1280 - 1088 = 192 for the last
    // column.
    EXPECT_EQ(SplitterColumnWidths(1280, 15, 85), (std::array<int, 3>{192, 896, 192}));
    EXPECT_EQ(SplitterColumnWidths(1000, 15, 85), (std::array<int, 3>{150, 700, 150}));
    // The second bar would stand at 100, left of the first at 900. The first one wins, the middle
    // column shrinks to 0 and the last gets the remaining 100.
    EXPECT_EQ(SplitterColumnWidths(1000, 90, 10), (std::array<int, 3>{900, 0, 100}));  // never negative
    EXPECT_EQ(SplitterPercentAt(180, 1000), 18);
    // Stored percentages can be anything: no product may overflow.
    EXPECT_EQ(SplitterColumnWidths(1920, 2000000000, 2100000000), (std::array<int, 3>{1920, 0, 0}));
    // 1920 * 2000000000 is far beyond a 32-bit int. The result is as if the percentage were held
    // to 0 to 100: the first bar at 0 and the second at 960.
    EXPECT_EQ(SplitterColumnWidths(1920, -2000000000, 50), (std::array<int, 3>{0, 960, 960}));
    EXPECT_EQ(SplitterBarPosition({150, 700, 150}, 1), 150);
    // A bar's position is the sum of the columns to its left, 150 + 700 = 850, with no allowance
    // for the width of the bars.
    EXPECT_EQ(SplitterBarPosition({150, 700, 150}, 2), 850);
}

TEST(SplitterRules, TheBarsShowAGripOfDots) {
    const QList<QRect> dots = SplitterGripDots(QSize(4, 600));
    ASSERT_EQ(dots.size(), 7);
    EXPECT_EQ(dots.first().left(), 1);
    // QRect::bottom() is the last row inside the rectangle, so a centred group that starts at y
    // ends at 599 - y, and the two always add up to 599.
    EXPECT_EQ(dots.first().top() + dots.last().bottom(), 600 - 1);  // centred
    // A bar that is too short or too narrow gets no dots at all, so callers must expect an empty
    // list.
    EXPECT_TRUE(SplitterGripDots(QSize(4, 20)).isEmpty());
    EXPECT_TRUE(SplitterGripDots(QSize(1, 600)).isEmpty());
}

TEST_F(FrameTest, TitleMenusAndStatusBar) {
    EXPECT_EQ(Frame().windowTitle(), "Kestrix 4.0 Beta");
    QStringList menus;
    for (QAction* a : Frame().menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Meeting", "&Tools", "&View", "&Help"}));
    EXPECT_EQ(Frame().action(cmd::kPreferences)->text(), "&Preference");
    EXPECT_EQ(Frame().action(cmd::kAdd)->statusTip(), "Add a Meeting");
    EXPECT_EQ(Frame().action(cmd::kAdd)->toolTip(), "Add Meeting");
    EXPECT_EQ(Frame().picker()->width(), 140);
    EXPECT_EQ(Frame().picker()->displayFormat(), "MMMM dd, yyyy");
}

TEST_F(FrameTest, PanesStartAt150And710ThenFollowThePercentages) {
    // Before the window is shown the layout has a fixed starting size; the percentages take over
    // once the real size is known.
    EXPECT_EQ(Frame().layoutSize(), QSize(995, 650));
    EXPECT_TRUE(Frame().panesReady());
    Frame().resize(1280, 800);
    Frame().show();
    // Lets the pending show, resize and layout events run, so that the sizes read below are the
    // final ones.
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame().layoutSize(), QSize(1280, 800 - Frame().menuBar()->height()));
    const QList<int> sizes = Frame().splitter()->sizes();
    // 15 percent of 1280 is 192, and the middle column runs from there to 85 percent, 1088 - 192 =
    // 896.
    EXPECT_EQ(sizes[0], 192);
    EXPECT_EQ(sizes[1], 896);
}

// Drags bar `bar` of the frame's splitter with the mouse by `dx` pixels.
void DragBar(CPaneSplitterWnd* splitter, int bar, int dx) {
    // QSplitter numbers its handles from 0 but keeps handle 0 hidden, so bar 1 lies between the
    // first two panes and bar 2 between the last two.
    QSplitterHandle* handle = splitter->handle(bar);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    const int startX = handle->x();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // Positions are in the handle's coordinates, and the handle moves along.
    QTest::mouseMove(handle, grip + QPoint(dx, 0));
    // The release has to be at the same place on screen as the move, so the distance the handle
    // has travelled is taken off. With dx 30 and a handle that followed by 30, it is released
    // right on the grip; with dx -1000 and a handle that stopped after -130, it is released 870 to
    // the left of it.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(dx - (handle->x() - startX), 0));
}

TEST_F(FrameTest, DroppingABarStoresWhereItStandsAndItIsSavedAtClose) {
    Frame().resize(1000, 700);
    Frame().show();
    QCoreApplication::processEvents();
    CPaneSplitterWnd* splitter = Frame().splitter();
    const int cw = splitter->width();
    // The bars show their grip.
    const QImage bar = splitter->handle(1)->grab().toImage();
    const QRect dot = SplitterGripDots(bar.size()).first();
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(bar.pixel(dot.topLeft()) & 0xFFFFFF, kSplitterGrip & 0xFFFFFF);
    // In a splitter 1000 wide this is 30 pixels, which takes the bar from 150 to 180, or 18
    // percent.
    DragBar(splitter, 1, cw * 3 / 100);
    // The expected value is worked out from where the bar really stands, with the same rounding
    // down.
    EXPECT_EQ(Frame().firstSplitPercent(), SplitterBarPosition(splitter->sizes(), 1) * 100 / cw);
    EXPECT_EQ(Frame().firstSplitPercent(), 18);
    EXPECT_EQ(Frame().secondSplitPercent(), 85);

    // Dropped far past its stop: the bar stops at the navigation pane's
    // minimum width, and that is what is stored, not the pointer's place.
    DragBar(splitter, 1, -cw);
    EXPECT_EQ(splitter->sizes()[0], 50);
    EXPECT_EQ(Frame().firstSplitPercent(), 50 * 100 / cw);
    // The next press on that bar is still that bar.
    DragBar(splitter, 1, cw / 4);
    EXPECT_EQ(Frame().firstSplitPercent(), SplitterBarPosition(splitter->sizes(), 1) * 100 / cw);
    // From its stop at 50 the bar moves about 250 to the right, so a drag that still counted from
    // a stale position would show up here.
    EXPECT_GT(Frame().firstSplitPercent(), 20);
    EXPECT_EQ(Frame().secondSplitPercent(), 85);
    // A click without a move changes nothing.
    const int first = Frame().firstSplitPercent();
    DragBar(splitter, 1, 0);
    EXPECT_EQ(Frame().firstSplitPercent(), first);
    // The other bar, dragged past the Quick View pane's stop.
    DragBar(splitter, 2, cw);
    EXPECT_EQ(splitter->sizes()[2], 50);
    EXPECT_EQ(Frame().secondSplitPercent(), SplitterBarPosition(splitter->sizes(), 2) * 100 / cw);
    EXPECT_EQ(Frame().firstSplitPercent(), first);

    Frame().close();
    EXPECT_EQ(OpenUserSettings()->value("Size/First").toInt(), first);
    // Read back through newly opened settings, so the values must really have been written by
    // close().
    EXPECT_EQ(OpenUserSettings()->value("Size/Second").toInt(), Frame().secondSplitPercent());
    EXPECT_EQ(OpenUserSettings()->value("Directory/Path").toString().toStdString(), workingDirectory);
}

TEST_F(FrameTest, TheLayoutIsTheClientAreaUnderTheMenuBar) {
    // The calendar column starts with its own minimum width.
    EXPECT_EQ(Frame().splitter()->widget(1)->minimumWidth(), 350);
    Frame().resize(1280, 800);
    Frame().show();
    QCoreApplication::processEvents();
    // If the menu bar had no height, the size check below could not tell the client area from the
    // whole window.
    ASSERT_GT(Frame().menuBar()->height(), 0);
    EXPECT_EQ(Frame().layoutSize(), QSize(1280, 800 - Frame().menuBar()->height()));
    // The wide starting minimum of 350 is only for the first layout. Once the window is laid out
    // it drops to 50, so that the bars can be dragged.
    EXPECT_EQ(Frame().splitter()->widget(1)->minimumWidth(), 50);
}

TEST_F(FrameTest, ASettingsSaveThatFailsIsReported) {
    // The frame must exist before the folder is spoilt, so that the failure comes from the save at
    // close and not from starting up.
    Frame();
    // A file where the settings folder should be: nothing can be written.
    const QString folder = QFileInfo(UserSettingsFile()).absolutePath();
    // A plain file in the folder's place stops the save whatever rights the user running the tests
    // has, which changed permissions would not do for root.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Frame().close();
    // Cleaned up before the assertions, because a failing ASSERT returns at once and would leave
    // the file in the way of later tests.
    QFile::remove(folder);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith("The settings could not be saved")) << messages[0].toStdString();
}

TEST_F(FrameTest, MeetingCommandsFollowModeAndSelection) {
    Put("2004010109000010", "Budget");
    Frame();
    // Day mode has no selected meeting here, so the commands that need one are off and Add stays
    // on.
    Page().SwitchMode(ModeDay);
    Frame().UpdateCommandStates();
    for (int id : {cmd::kModify, cmd::kDelete, cmd::kView, cmd::kAddToQuickView}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(cmd::kAdd));

    SelectAgendaRow(0);
    for (int id : {cmd::kModify, cmd::kDelete, cmd::kView, cmd::kAddToQuickView}) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(Frame().SelectedMeetingId(), "2004010109000010");

    Frame().ViewMeeting("2004010109000010");
    Frame().UpdateCommandStates();
    EXPECT_EQ(Page().currentMode(), ModeMeeting);
    EXPECT_TRUE(Enabled(cmd::kModify));
    EXPECT_TRUE(Enabled(cmd::kDelete));
    // The report counts as a selection for Modify and Delete, but its meeting is already being
    // viewed, so View is off, and so is adding a shortcut.
    EXPECT_FALSE(Enabled(cmd::kView));
    EXPECT_FALSE(Enabled(cmd::kAddToQuickView));
}

TEST_F(FrameTest, DeleteAnsweredNoChangesNothingYesRemovesFileAndShortcut) {
    const std::string id = Put("2004010109000010", "Budget");
    SelectAgendaRow(0);
    Frame().AddToQuickView(id);
    answer = MessageAnswer::No;
    Frame().RunCommand(cmd::kDelete);
    // The question names the meeting, and Enter answers No.
    EXPECT_EQ(messages.back(), QStringLiteral("Are you sure you want to delete the meeting \u201cBudget\u201d on %1 at %2?")
                                   .arg(ShortDateText(store->Lookup(id).date), ShortTimeText(store->Lookup(id).date)));
    EXPECT_EQ(kinds.back(), MessageKind::ConfirmDefaultNo);
    EXPECT_TRUE(Exists(FilePath(id)));
    EXPECT_TRUE(Frame().quickViewMap().contains(id));

    answer = MessageAnswer::Yes;
    Frame().RunCommand(cmd::kDelete);
    EXPECT_FALSE(Exists(FilePath(id)));
    EXPECT_TRUE(store->Lookup(id).isBlank());
    EXPECT_FALSE(Frame().quickViewMap().contains(id));
}

TEST_F(FrameTest, DeletingTheReportedMeetingReturnsToTheAgenda) {
    const std::string id = Put("2004010109000010", "Budget");
    Frame().ViewMeeting(id);
    // The test sets no answer, so it relies on the fixture's default being Yes.
    Frame().RunCommand(cmd::kDelete);
    EXPECT_EQ(Page().currentMode(), ModeAgenda);
}

TEST_F(FrameTest, AddCancelledLeavesNoFileAndFinishShowsTheDate) {
    Frame().setPickerDateTime(OleDateTime::FromParts(2004, 2, 3, 10, 0, 0));
    sheetResult = SheetResult::Cancel;
    Frame().RunCommand(cmd::kAdd);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_TRUE(sheets[0].wizard);
    EXPECT_TRUE(store->map().empty());
    // QDir::Files leaves out hidden entries, so this covers the meeting files but not the dot
    // files used as marks.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // Leaves the agenda before the second Add, so that ModeAgenda below has to come from finishing
    // the wizard.
    Frame().ViewMeeting("nothing");
    sheetResult = SheetResult::Finish;
    Frame().RunCommand(cmd::kAdd);
    EXPECT_EQ(store->map().size(), 1u);
    EXPECT_EQ(Page().currentMode(), ModeAgenda);
    // The new meeting takes its date from the picker, 3 February 2004, and the page follows it
    // there.
    EXPECT_EQ(Page().currentDate().month(), 2);
}

TEST_F(FrameTest, AddStartsTheMeetingOnAWholeMinute) {
    sheetResult = SheetResult::Finish;
    // The seconds are cut off, not rounded: 15:00:49 becomes 15:00:00, where rounding would give
    // 15:01.
    Frame().AddMeetingAt(OleDateTime::FromParts(2004, 2, 3, 15, 0, 49));
    ASSERT_EQ(store->map().size(), 1u);
    EXPECT_TRUE(store->Lookup(store->map().keys().front()).date == OleDateTime::FromParts(2004, 2, 3, 15, 0, 0));
}

TEST_F(FrameTest, TheRealWizardCancelledAfterSeveralStepsLeavesNoFile) {
    Frame().setPickerDateTime(OleDateTime::FromParts(2004, 2, 3, 10, 0, 0));
    // sheetDriver gets the real sheet and works its controls, whereas sheetResult and sheetAction
    // only supply an outcome. The value returned is the dialog's result, and Rejected means the
    // wizard was cancelled.
    sheetDriver = [](CMeetingSheet& sheet) {
        EXPECT_TRUE(sheet.isWizard());
        sheet.detailPage()->titleEdit()->setText("Budget");
        sheet.Next();
        sheet.Next();
        sheet.Next();
        EXPECT_EQ(sheet.currentIndex(), 3);
        return int(QDialog::Rejected);
    };
    Frame().RunCommand(cmd::kAdd);
    EXPECT_TRUE(store->map().empty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// While the wizard runs the new meeting is marked as being added; the mark
// goes when the wizard ends either way.
TEST_F(FrameTest, TheWizardMarksTheMeetingItAddsUntilItEnds) {
    const QString mark = QStringLiteral(".meeting%1.adding");
    for (SheetResult end : {SheetResult::Finish, SheetResult::Cancel}) {
        bool markedWhileOpen = false;
        // This runs while the Add command is waiting for the sheet, which is when the mark has to
        // exist. The hook captures locals of this pass by reference, so it is set anew each time
        // round.
        sheetAction = [&](const SheetRequest& r) {
            markedWhileOpen = QDir(dir.path()).exists(mark.arg(QString::fromStdString(r.meetingId)));
            return end;
        };
        Frame().RunCommand(cmd::kAdd);
        EXPECT_TRUE(markedWhileOpen);
        // The marks start with a dot, so QDir::Hidden is needed to find them; without it the list
        // would be empty whatever was left behind.
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral(".*.adding")}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(store->InterruptedAdds().empty());
    }
    // Both passes share one folder: Finish added a meeting and Cancel took its own away again,
    // which leaves one.
    EXPECT_EQ(store->map().size(), 1u);
}

// A mark left by a program that is gone: the next start asks whether to keep
// the meeting as it was saved.
TEST_F(FrameTest, AMeetingLeftBeingAddedIsKeptOrRemovedAsTheUserSays) {
    // Gets a process id that belongs to no running program. The child ends at once, and waitpid
    // then collects it; until that happens its id would still count as existing.
    const pid_t gone = ::fork();
    // _exit skips the exit handlers and buffer flushing that the child inherited from the test
    // program, which exit would run a second time.
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    for (MessageAnswer said : {MessageAnswer::Yes, MessageAnswer::No}) {
        SCOPED_TRACE(said == MessageAnswer::Yes ? "kept" : "removed");
        const std::string id = Put("2004010109000010", "");
        // The agenda is stored as well so that the test can see whether it is kept or removed
        // together with its meeting.
        ASSERT_TRUE(store->WriteAgenda(id, {AgendaItem{OleDateTime(), "half entered"}}).ok);
        QFile markFile(QString::fromStdString(workingDirectory + "/.meeting" + id + ".adding"));
        ASSERT_TRUE(markFile.open(QIODevice::WriteOnly));
        // The mark holds the id of the program that was adding the meeting, as decimal text.
        // Because that process is gone, the next start treats the add as interrupted.
        markFile.write(QByteArray::number(gone) + "\n");
        markFile.close();
        messages.clear();
        answer = said;
        // Without the reset, Frame() would return the old frame and nothing would be loaded or
        // asked in the second pass.
        frame.reset();
        Frame();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "A meeting was being added when Kestrix stopped: keep it?");
        EXPECT_FALSE(markFile.exists());
        const bool kept = said == MessageAnswer::Yes;
        EXPECT_EQ(Exists(FilePath(id)), kept);
        EXPECT_EQ(store->ReadAgenda(id).items.size(), kept ? 1u : 0u);
        EXPECT_EQ(store->map().contains(id), kept);
        // Asked once: the next load finds no mark.
        Frame().RunCommand(cmd::kRefresh);
        EXPECT_EQ(messages.size(), 1u);
        if (kept) {
            // Both passes use the same id, so the kept meeting has to go before the second one
            // starts.
            ASSERT_TRUE(store->DeleteMeeting(id).ok);
        }
    }
}

TEST_F(FrameTest, TheRealTabbedSheetChangesOnlyTheVenue) {
    const std::string id = Put("2004010109000010", "Budget");
    SelectAgendaRow(0);
    // The expected record is a copy taken before the edit with only the venue changed. Comparing
    // whole encoded files at the end catches another field that the sheet altered on its way
    // through.
    MeetingRecord expected = store->Lookup(id);
    expected.venue = "Room 9";
    sheetDriver = [](CMeetingSheet& sheet) {
        EXPECT_FALSE(sheet.isWizard());
        sheet.detailPage()->venueEdit()->setText("Room 9");
        sheet.Ok();
        return sheet.result();
    };
    Frame().RunCommand(cmd::kModify);
    std::string bytes;
    ASSERT_TRUE(store->ReadMeetingFile(id, bytes));
    EXPECT_EQ(bytes, EncodeMeeting(expected));
}

TEST_F(FrameTest, ModifyOkMovesToTodayAndRefreshesShortcuts) {
    const std::string id = Put("2004010109000010", "Budget");
    SelectAgendaRow(0);
    Frame().AddToQuickView(id);
    sheetResult = SheetResult::Ok;
    MeetingRecord changed = store->Lookup(id);
    changed.title = "Budget 2";
    // Writes the changed record itself, so the frame has to fetch the new title from the store
    // after Ok; the shortcut's copy was made earlier and would otherwise still say Budget.
    sheetAction = [&](const SheetRequest& r) {
        EXPECT_FALSE(r.wizard);
        EXPECT_EQ(r.caption, "Modify Meeting");
        store->ModifyMeeting(changed);
        return SheetResult::Ok;
    };
    Frame().RunCommand(cmd::kModify);
    EXPECT_EQ(Frame().quickViewMap().find(id)->title, "Budget 2");
    // The page goes to today although the meeting is in 2004.
    EXPECT_EQ(Page().currentDate().year(), OleDateTime::Now().year());
    EXPECT_EQ(Page().currentMode(), ModeAgenda);
}

TEST_F(FrameTest, AddToQuickViewTwiceAddsOnce) {
    const std::string id = Put("2004010109000010", "Budget");
    Frame().AddToQuickView(id);
    Frame().AddToQuickView(id);
    Frame().AddToQuickView("");
    EXPECT_EQ(Frame().quickViewMap().size(), 1u);
    // Three entries are there without a shortcut, so one shortcut makes four. The second call with
    // the same id and the call with an empty one add nothing.
    EXPECT_EQ(Frame().quickViewPane()->count(), 4);
}

TEST_F(FrameTest, RefreshReloadsFromDisk) {
    Frame();
    // Nothing is on disk yet. The file that Put writes next stays unnoticed until the refresh.
    EXPECT_TRUE(store->map().empty());
    Put("2004010109000010", "Budget");
    Frame().RunCommand(cmd::kRefresh);
    EXPECT_EQ(store->Lookup("2004010109000010").title, "Budget");
}

TEST_F(FrameTest, DamagedFilesAreReportedOncePerLoadWithoutBlocking) {
    QFile f(dir.path() + "/meeting2004010109000010.mtg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape takes in as many digits as follow: written in one
    // piece, 2004 would become part of the \x10.
    f.write("\x10" "2004");
    f.close();
    Frame();
    // The notice arrives through the event loop and not during the load, so events must run before
    // it can be counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].contains("meeting2004010109000010.mtg"));
    Frame().RunCommand(cmd::kRefresh);
    QCoreApplication::processEvents();
    // A refresh is a new load and reports the damaged file again, which makes two.
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(FrameTest, AFailedWriteIsShownAndNothingIsAdded) {
    Frame();
    // The store asks for the folder when it writes, so this takes effect at once, and a file
    // cannot be created in a folder that does not exist.
    workingDirectory = dir.path().toStdString() + "/missing/folder";
    Frame().RunCommand(cmd::kAdd);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("could not be saved"));
    // The write fails before the wizard opens, so the user is not led through the pages for
    // nothing.
    EXPECT_TRUE(sheets.empty());
    EXPECT_TRUE(store->map().empty());
}

TEST_F(FrameTest, PreferencesWithTheSameFolderReloadsNothing) {
    const std::string id = Put("2004010109000010", "Budget");
    Frame().AddToQuickView(id);
    dialogExec = [](QDialog& d) {
        // The cast is unchecked, so this hook fits only a command that opens the preferences
        // dialog and no other.
        auto& dlg = static_cast<CPreferencesDlg&>(d);
        dlg.PressOk();
        return dlg.result();
    };
    Frame().RunCommand(cmd::kPreferences);
    EXPECT_EQ(workingDirectory, dir.path().toStdString());
    // Loading another folder clears the shortcuts, so one that is still here shows that nothing
    // was reloaded.
    EXPECT_TRUE(Frame().quickViewMap().contains(id));
}

TEST_F(FrameTest, PreferencesWithANewFolderLoadsItAndClearsShortcuts) {
    const std::string id = Put("2004010109000010", "Budget");
    Frame().AddToQuickView(id);
    QTemporaryDir other;
    script.browse = [&] { return other.path(); };
    dialogExec = [](QDialog& d) {
        auto& dlg = static_cast<CPreferencesDlg&>(d);
        dlg.Browse();
        dlg.PressOk();
        return dlg.result();
    };
    Frame().RunCommand(cmd::kPreferences);
    // The meetings go into a subfolder of the chosen folder, which is created if needed, and not
    // into the chosen folder itself.
    EXPECT_EQ(workingDirectory, other.path().toStdString() + "/Meeting Files");
    EXPECT_TRUE(QFileInfo(other.path() + "/Meeting Files").isDir());
    EXPECT_TRUE(store->map().empty());
    EXPECT_TRUE(Frame().quickViewMap().empty());
    // The new path is saved as part of the command; the frame has not been closed.
    EXPECT_EQ(OpenUserSettings()->value("Directory/Path").toString().toStdString(), workingDirectory);
}

TEST_F(FrameTest, PreferencesOnTheFolderInUseOrItsParentKeepsTheMeetingsInView) {
    QDir(dir.path()).mkdir("Meeting Files");
    const std::string parent = workingDirectory;
    // Set before Put and before the first Frame(), so that the meeting is written to the subfolder
    // and loaded from there.
    workingDirectory = parent + "/Meeting Files";
    const std::string id = Put("2004010109000010", "Budget");
    Frame().AddToQuickView(id);
    // The braces copy both strings, so chosen keeps its value even if the command changes
    // workingDirectory.
    for (const std::string& chosen : {workingDirectory, parent}) {
        script.browse = [&] { return QString::fromStdString(chosen); };
        dialogExec = [](QDialog& d) {
            auto& dlg = static_cast<CPreferencesDlg&>(d);
            dlg.Browse();
            dlg.PressOk();
            return dlg.result();
        };
        Frame().RunCommand(cmd::kPreferences);
        EXPECT_EQ(workingDirectory, parent + "/Meeting Files") << chosen;
        EXPECT_FALSE(store->Lookup(id).isBlank()) << chosen;
        EXPECT_TRUE(Frame().quickViewMap().contains(id)) << chosen;
    }
    // Choosing the folder in use must not create a second one of the same name inside it.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(parent + "/Meeting Files/Meeting Files")));
}

TEST_F(FrameTest, HelpOpensTheFileBesideTheProgram) {
    // An installation that ships the help file keeps it (without one, the
    // program's own guide opens: help_test.cpp).
    QFile chm(QCoreApplication::applicationDirPath() + "/krxhelp40beta.chm");
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    Frame().RunCommand(cmd::kHelp);
    // Removed before the assertions, so that a failing ASSERT cannot leave the file beside the
    // program, where other help tests would find it.
    chm.remove();
    ASSERT_EQ(script.opened.size(), 1u);
    EXPECT_EQ(script.opened[0].toLocalFile(), QCoreApplication::applicationDirPath() + "/krxhelp40beta.chm");
}

TEST_F(FrameTest, AboutClosesWhenItsPictureIsClicked) {
    // Starts at a value that is no dialog code, so Accepted at the end proves that the hook ran
    // and the click closed the dialog.
    int result = -1;
    dialogExec = [&](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "About Kestrix");
        auto* picture = dlg.findChild<QWidget*>("picture");
        // Triggers clicked by name through the meta-object, so the dialog need not be on screen.
        // The call runs directly in this thread, and the result is ready on the next line.
        QMetaObject::invokeMethod(picture, "clicked");
        result = dlg.result();
        return result;
    };
    Frame().RunCommand(cmd::kAbout);
    EXPECT_EQ(result, QDialog::Accepted);
}

}  // namespace
}  // namespace krx::test

namespace krx::test {
namespace {

// Needs at least one shortcut in the pane, since firstShortcutIndex() is used as an index without
// a check.
QString ShortcutCaption(CMainFrame& frame) {
    CRightListView* pane = frame.quickViewPane();
    return pane->entries().at(pane->firstShortcutIndex()).text;
}

TEST_F(FrameTest, DragInDayModeReachesTheQuickViewThroughTheChangeNotice) {
    const std::string id = Put("2004010109000010", "Budget");
    Frame().resize(1280, 900);
    Frame().show();
    Frame().AddToQuickView(id);
    // The day list must show 1 January 2004, or there would be no box at nine o'clock to drag.
    Page().SetDate(OleDateTime::FromParts(2004, 1, 1, 8, 0, 0));
    DragDayBox(*Page().dayList(), 9, 14);
    // Fatal, so that the check of the copy below is made only when the drag has really changed the
    // stored meeting.
    ASSERT_EQ(store->Lookup(id).date.parts()->hour, 14);

    // The frame heard of the write: the shortcut's copy follows at once.
    EXPECT_EQ(Frame().quickViewMap().find(id)->date.parts()->hour, 14);
}

TEST_F(FrameTest, RefreshUpdatesTheQuickViewCopies) {
    const std::string id = Put("2004010109000010", "Budget");
    Frame().AddToQuickView(id);
    EXPECT_EQ(ShortcutCaption(Frame()), "Budget");
    // Writing under the same id replaces the file without going through the store, so no change
    // notice is sent and only the refresh can bring the copy up to date.
    Put(id, "Budget, moved");  // another program changes the file
    Frame().RunCommand(cmd::kRefresh);
    // The map entry and the pane's caption are checked separately, because one could be updated
    // without the other.
    EXPECT_EQ(Frame().quickViewMap().find(id)->title, "Budget, moved");
    EXPECT_EQ(ShortcutCaption(Frame()), "Budget, moved");
}

TEST_F(FrameTest, ExportEntryOnlyWhileTheReportIsShown) {
    const std::string id = Put("2004010109000010", "Budget");
    CRightListView* pane = Frame().quickViewPane();
    Frame().ViewMeeting(id);
    EXPECT_TRUE(pane->exportShown());
    Frame().ViewMeeting(id);  // shown again: still one entry
    EXPECT_TRUE(pane->exportShown());
    // No shortcut was added here, so the count is the three standing entries plus one for export.
    // A second export entry would make it five.
    EXPECT_EQ(pane->count(), 4);
    Page().SwitchMode(ModeWeek);
    EXPECT_FALSE(pane->exportShown());
    EXPECT_EQ(pane->count(), 3);
}

}  // namespace
}  // namespace krx::test
