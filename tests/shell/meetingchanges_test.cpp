// Moves that take the agenda along, Undo and Redo, Export Meeting from every
// view, where Add opens, and settings written as they change.
#include <QAction>
#include <QLineEdit>
#include <QSplitterHandle>
#include <QDateTimeEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

#include "calendar/calendarpage.h"
#include "calendar/day/daylistctrl.h"
#include "calendar/shared/displaymode.h"
#include "calendar/agenda/meetinglistctrl.h"
#include "controls/gridkeys.h"
#include "controls/meetingcommands.h"
#include "controls/meetingmenu.h"
#include "controls/panesplitter.h"
#include "editor/detailpage.h"
#include "editor/quicksheet.h"
#include "panes/rightlistview.h"
#include "shell/exportmeeting.h"
#include "shell_fixture.h"
#include "storage/itemfiles.h"

namespace krx::test {
namespace {

// Checks the main frame against what it stores: a change is started by key, mouse, menu or direct
// call, and its result is read back from the store, the folder or the user settings. The fixture
// begins with one meeting at 9:00 and an agenda item half an hour earlier, the store and the frame
// sharing one working folder. Dialogs are answered by hooks such as sheetDriver, dialogExec and
// script.save, which have to be set before the command that opens the dialog. The rule for a new
// meeting's start is also checked by itself, with a given clock.
OleDateTime At(int y, int mo, int d, int h, int mi) { return OleDateTime::FromParts(y, mo, d, h, mi, 0); }

class ChangesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        id = Put("2004010109000010", "Budget");
        // An agenda at 08:30, half an hour before the meeting.
        ASSERT_TRUE(WriteAgenda(workingDirectory, id, {AgendaItem{At(2004, 1, 1, 8, 30), "Coffee"}}).ok);
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        frame->resize(1280, 900);
    }
    CCalendarPage& Page() { return *frame->calendar(); }
    // The first agenda item's time as "H:MM".
    QString AgendaTime() const {
        const auto items = store->ReadAgenda(id).items;
        // An agenda with no items, or one that could not be read, gives an empty string, so the
        // comparison fails instead of items[0] reading past the end.
        if (items.empty()) return {};
        return QString::asprintf("%d:%02d", items[0].time.hour(), items[0].time.minute());
    }
    std::string Bytes(const std::string& path) const {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
    }
    std::string AgendaPath() const { return ItemFileName(workingDirectory, ItemKind::Agenda, id); }

    // Stands before the frame because the frame is built with a plain pointer to the store:
    // members are destroyed in reverse order, so the frame goes first.
    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;
    std::string id;
};

// The moves run one after another on the same meeting, so each starts where the one before left
// it: 9:00 to 14:00, to 15:00, then to 11:00 the next day. The agenda must keep its half hour
// ahead through all three.
TEST_F(ChangesTest, EveryWayOfMovingAMeetingTakesItsAgendaAlong) {
    struct Path {
        const char* name;
        std::function<void()> move;
        int hour;
    };
    const Path paths[] = {
        {"drag in the day grid",
         [&] {
             frame->show();
             Page().SwitchMode(ModeDay);
             Page().SetDate(At(2004, 1, 1, 8, 0));
             DragDayBox(*Page().dayList(), 9, 14);
         },
         14},
        {"Ctrl+Down in the day grid",
         [&] {
             CDayListCtrl* day = Page().dayList();
             // Hour 14 is where the drag before left the meeting, so this step depends on the
             // order of the table.
             day->selectHour(14);
             QTest::keyClick(day, Qt::Key_Right);  // the meeting's box
             QTest::keyClick(day, keys::kMoveLater.key(), keys::kMoveLater.keyboardModifiers());
         },
         15},
        {"a new date in Modify",
         [&] {
             sheetDriver = [](CMeetingSheet& sheet) {
                 // Goes to another day and an earlier hour at once. From 15:00 on the 1st to 11:00
                 // on the 2nd is 20 hours, which takes the agenda item from 14:30 to 10:30 on the
                 // 2nd; the day is checked after the loop.
                 sheet.detailPage()->dateEdit()->setDateTime(QDateTime(QDate(2004, 1, 2), QTime(11, 0)));
                 sheet.Ok();
                 return sheet.result();
             };
             frame->ModifyMeetingById(id);
         },
         11},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        p.move();
        // Stops the test at the first move that fails, since the next one would start from the
        // wrong hour.
        ASSERT_EQ(store->Lookup(id).date.hour(), p.hour);
        // Half an hour before the new start: a meeting now at 14:00 has its item at 13:30.
        EXPECT_EQ(AgendaTime(), QString("%1:30").arg(p.hour - 1));
    }
    EXPECT_EQ(store->ReadAgenda(id).items[0].time.day(), 2);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ChangesTest, AModifiedAgendaTabKeepsTheMoveAndTheUsersEdits) {
    // The agenda tab was looked at before the date changed: its later write
    // must hold the moved times, not those it was opened with.
    sheetDriver = [](CMeetingSheet& sheet) {
        sheet.setCurrentIndex(1);
        sheet.setCurrentIndex(0);
        sheet.detailPage()->dateEdit()->setDateTime(QDateTime(QDate(2004, 1, 1), QTime(10, 0)));
        sheet.Ok();
        return sheet.result();
    };
    frame->ModifyMeetingById(id);
    EXPECT_EQ(store->Lookup(id).date.hour(), 10);
    // The meeting went from 9:00 to 10:00, so the item goes from 8:30 to 9:30. A tab that wrote
    // back what it had loaded would give 8:30 again.
    EXPECT_EQ(AgendaTime(), "9:30");
}

TEST_F(ChangesTest, AnAgendaThatCannotFollowIsToldAndTheMoveStands) {
    // A folder in the agenda's place can be neither read nor replaced.
    QFile::remove(QString::fromStdString(AgendaPath()));
    // The inner folder x keeps the agenda's path from being an empty folder, which a plain remove
    // could clear away.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(AgendaPath()) + "/x"));
    // The result speaks for the meeting alone: it is true although the agenda stayed behind, and
    // the message tells of the rest.
    EXPECT_TRUE(frame->RescheduleMeeting(id, At(2004, 1, 1, 13, 0)));
    EXPECT_EQ(store->Lookup(id).date.hour(), 13);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith("The meeting was moved, but its agenda could not be moved")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromStdString(AgendaPath())));
}

// Takes a picture of the whole folder before the first change and after each of the four, then
// walks back and forth through the five pictures. Comparing bytes instead of fields also catches a
// file that is rewritten with the same meaning but another form.
TEST_F(ChangesTest, UndoAndRedoWalkAddMoveModifyAndDeleteByteForByte) {
    QAction* undo = frame->action(cmd::kUndo);
    QAction* redo = frame->action(cmd::kRedo);
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_FALSE(undo->isEnabled());

    auto folder = [this] {
        std::map<QString, std::string> files;
        // Hidden files are listed too, so a leftover temporary file makes two states differ even
        // when the meetings agree. Subfolders are not looked at.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            files[name] = Bytes(workingDirectory + "/" + name.toStdString());
        return files;
    };
    std::vector<std::map<QString, std::string>> states{folder()};

    // Add (the wizard finishes), move, modify (the venue), delete.
    frame->setPickerDateTime(At(2004, 1, 1, 9, 0));
    frame->RunCommand(cmd::kAdd);
    ASSERT_EQ(store->map().size(), 2u);
    states.push_back(folder());
    ASSERT_TRUE(frame->RescheduleMeeting(id, At(2004, 1, 3, 16, 0)));
    states.push_back(folder());
    sheetDriver = [](CMeetingSheet& sheet) {
        sheet.detailPage()->venueEdit()->setText("Room 4");
        sheet.Ok();
        return sheet.result();
    };
    frame->ModifyMeetingById(id);
    ASSERT_EQ(store->Lookup(id).venue, "Room 4");
    states.push_back(folder());
    frame->DeleteMeetingById(id);
    ASSERT_TRUE(store->Lookup(id).isBlank());
    states.push_back(folder());
    EXPECT_EQ(undo->text(), "&Undo Delete Meeting");

    // Back to the start, each step exact, and the map and views follow.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        // The first undo starts from states[4], the deleted meeting, and has to give states[3];
        // the last one gives states[0], the folder before the add.
        undo->trigger();
        EXPECT_EQ(folder(), states[i - 1]) << i;
    }
    EXPECT_EQ(store->map().size(), 1u);
    EXPECT_EQ(store->Lookup(id).date, At(2004, 1, 1, 9, 0));
    EXPECT_TRUE(Page().updateQueued());  // the views follow by the store's notices
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text(), "&Redo Add Meeting");
    for (std::size_t i = 1; i < states.size(); ++i) {
        redo->trigger();
        EXPECT_EQ(folder(), states[i]) << i;
    }
    EXPECT_TRUE(store->Lookup(id).isBlank());
    // The one message is the question asked by the first delete. Undoing and redoing that delete,
    // like the other steps, asked nothing more.
    EXPECT_TRUE(messages.size() == 1u && kinds[0] == MessageKind::ConfirmDefaultNo);

    // Nothing changed (a Modify cancelled) leaves no step behind.
    const int steps = frame->undoStack()->count();
    sheetDriver = [](CMeetingSheet&) { return int(QDialog::Rejected); };
    // The redone delete has taken the fixture's meeting away again, so the key at the front is
    // that of the added one, the only meeting left to modify.
    frame->ModifyMeetingById(store->map().keys().front());
    EXPECT_EQ(frame->undoStack()->count(), steps);
}

TEST_F(ChangesTest, UndoingTheAddOfTheReportedMeetingReturnsToTheAgenda) {
    frame->setPickerDateTime(At(2004, 1, 1, 9, 0));
    frame->RunCommand(cmd::kAdd);
    std::string added;
    // The new id is not known beforehand; with two meetings in the store it is the key that is not
    // the fixture's.
    for (const std::string& key : store->map().keys())
        if (key != id) added = key;
    ASSERT_FALSE(added.empty());
    frame->ViewMeeting(added);
    ASSERT_EQ(Page().currentMode(), ModeMeeting);
    // The report on screen belongs to the meeting that this undo takes away, so the page has to
    // leave it.
    frame->action(cmd::kUndo)->trigger();
    EXPECT_TRUE(store->Lookup(added).isBlank());
    EXPECT_EQ(Page().currentMode(), ModeAgenda);
}

TEST_F(ChangesTest, TheMeetingMenuHasExportUndoAndRedo) {
    QMenu* meeting = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == "&Meeting") meeting = a->menu();
    ASSERT_NE(meeting, nullptr);
    QStringList items;
    // Separators become "-", so the comparison covers the grouping of the commands as well as
    // their order.
    for (QAction* a : meeting->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, (QStringList{"&Add", "New &Follow-up Meeting...", "M&odify", "&Delete", "&View",
                                  "&Export Meeting\u2026", "Send by E-&mail...", "-", "Add to Quick View", "-",
                                  "&Undo", "&Redo"}));
    QMenu context;
    FillMeetingMenu(&context);
    QStringList contextItems;
    for (QAction* a : context.actions()) contextItems << a->text();
    EXPECT_TRUE(contextItems.contains("&Export Meeting\u2026"));
}

TEST_F(ChangesTest, ExportWorksOnTheMeetingChosenInAnyViewAndSaysWhere) {
    QTemporaryDir target;
    std::vector<QString> offered;
    // Stands in for the save dialog: it notes the name offered and leaves the filter as it came,
    // so the .ics of the returned path picks the format.
    script.save = [&](const QString& start, const QString&, QString*) {
        offered.push_back(start);
        return target.filePath("out.ics");
    };
    QAction* exportAction = frame->action(cmd::kExportMeeting);
    EXPECT_EQ(exportAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    frame->show();
    Page().SwitchMode(ModeDay);
    Page().SetDate(At(2004, 1, 1, 8, 0));
    frame->UpdateCommandStates();
    EXPECT_FALSE(exportAction->isEnabled());  // nothing chosen yet
    Page().dayList()->selectHour(9);
    // Selecting the hour alone is not enough; the Right key goes on to the meeting's box, and that
    // makes it the chosen meeting.
    QTest::keyClick(Page().dayList(), Qt::Key_Right);
    frame->UpdateCommandStates();
    ASSERT_TRUE(exportAction->isEnabled());
    exportAction->trigger();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(target.filePath("out.ics")));
    EXPECT_EQ(frame->statusBar()->currentMessage(),
              "Meeting exported to " + QDir::toNativeSeparators(target.filePath("out.ics")));

    // The calendars' right-click menus reach the same command.
    frame->statusBar()->clearMessage();
    // The file and the status text of the first export are cleared, or the checks below would pass
    // on what it left.
    QFile::remove(target.filePath("out.ics"));
    RunMeetingCommand(*frame, cmd::kExportMeeting, id, OleDateTime());
    EXPECT_TRUE(QFileInfo::exists(target.filePath("out.ics")));
    EXPECT_FALSE(frame->statusBar()->currentMessage().isEmpty());
}

TEST(NewMeetingStartRule, TheShownDayAtTheNextWholeHourOrNine) {
    struct Case {
        OleDateTime shown, now, expected;
    };
    const OleDateTime now = OleDateTime::FromParts(2026, 12, 15, 14, 37, 49);
    // With now at 14:37:49, today gives 15:00, while another day gives 9:00 whatever time was
    // shown, as with 18:20. At 23:05:30 the next whole hour would fall on tomorrow, so the current
    // minute is taken and the seconds are dropped.
    const Case cases[] = {
        {At(2026, 12, 15, 0, 0), now, At(2026, 12, 15, 15, 0)},         // today
        {At(2026, 12, 16, 18, 20), now, At(2026, 12, 16, 9, 0)},        // another day
        {At(2026, 12, 1, 9, 0), now, At(2026, 12, 1, 9, 0)},            // one before
        {At(2026, 12, 15, 0, 0), OleDateTime::FromParts(2026, 12, 15, 23, 5, 30),
         At(2026, 12, 15, 23, 5)},                                       // no hour left today
    };
    for (const Case& c : cases) EXPECT_EQ(NewMeetingStart(c.shown, c.now).parts(), c.expected.parts());
}

TEST_F(ChangesTest, AddAndQuickAddOpenAtTheShownDay) {
    frame->setPickerDateTime(At(2004, 2, 3, 17, 45));
    sheetResult = SheetResult::Cancel;
    std::vector<OleDateTime> opened;
    // The meeting is already in the store when its sheet opens, so its start can be looked up
    // there before the hook cancels.
    sheetAction = [&](const SheetRequest& r) {
        opened.push_back(store->Lookup(r.meetingId).date);
        return SheetResult::Cancel;
    };
    frame->RunCommand(cmd::kAdd);
    dialogExec = [&](QDialog& d) {
        // Here the start is read from the open sheet itself. Another kind of dialog would add
        // nothing, and the count of two below would fail.
        if (auto* quick = dynamic_cast<CQuickSheet*>(&d)) opened.push_back(quick->page()->date());
        return int(QDialog::Rejected);
    };
    frame->RunCommand(cmd::kQuickAdd);
    ASSERT_EQ(opened.size(), 2u);
    for (const OleDateTime& d : opened) EXPECT_EQ(d.parts(), At(2004, 2, 3, 9, 0).parts());
}

TEST_F(ChangesTest, SettingsAreWrittenWhenTheyChange) {
    // Opens the settings anew for each look, so the test sees what was stored and not a value the
    // frame keeps for itself.
    auto stored = [](const char* key) { return OpenUserSettings()->value(key); };
    frame->AddToQuickView(id);
    EXPECT_EQ(stored("Value/Item").toString().toStdString(), id);
    frame->RemoveFromQuickView(id);
    EXPECT_EQ(stored("Value/Item").toString(), "");

    frame->show();
    // Lets the layout settle, since the grip and startX are taken from the handle's geometry.
    QCoreApplication::processEvents();
    CPaneSplitterWnd* splitter = frame->splitter();
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    const int startX = handle->x();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(60, 0));
    // Mouse positions count from the handle, which may have moved with the pointer. What it moved
    // is taken off so that the release stays at the same spot on screen: after a move of 40, the
    // release is 20 right of the grip.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(60 - (handle->x() - startX), 0));
    // Without a real change the stored value could match by being the default.
    ASSERT_NE(frame->firstSplitPercent(), kDefaultFirstSplit);
    // Runs the event loop while waiting, so a write that is put off by a timer can still take
    // place before the settings are read.
    QTest::qWait(700);
    EXPECT_EQ(stored("Size/First").toInt(), frame->firstSplitPercent());
    EXPECT_EQ(stored("Directory/Path").toString().toStdString(), workingDirectory);
}

}  // namespace
}  // namespace krx::test
