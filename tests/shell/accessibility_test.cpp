// The main window through the accessibility API: every mode names every
// meeting it shows, items have the roles a reader expects, moving the
// keyboard announces the new item, and a keyboard-only walk adds a meeting,
// moves it and opens its report.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "calendar/calendarpage.h"
#include "calendar/day/daylistctrl.h"
#include "calendar/shared/displaymode.h"
#include "calendar/report/meetingreportctrl.h"
#include "controls/accessibleitems.h"
#include "editor/meetingsheet.h"
#include "panes/leftlistview.h"
#include "panes/rightlistview.h"
#include "res/commandids.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

// Drives the main window with key presses and reads it back as a screen reader would. Walk
// collects names and roles from the accessible tree, for what is shown, while Record stores
// accessibility events in gAnnounced, for what is spoken. The fixture writes four meetings of
// December 2026, opens the window on the 15th and only then starts listening. Keys go to whichever
// widget has the focus, so the window must be active and the right pane focused before a key is
// sent.
struct Announced {
    QAccessible::Event type;
    QString name;
};
std::vector<Announced> gAnnounced;

// The name is read during the event, so later changes to the item do not alter what was heard. An
// event without an interface is kept with an empty name.
void Record(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    gAnnounced.push_back({event->type(), iface ? iface->text(QAccessible::Name) : QString()});
}

struct Node {
    QString name;
    QAccessible::Role role;
};

// Lists a parent before its children. The depth limit ends the walk even if the tree should loop.
void Walk(QAccessibleInterface* iface, std::vector<Node>& out, int depth = 0) {
    if (!iface || depth > 30) return;
    // An invisible item hides everything below it; the root is listed whatever its state.
    if (iface->state().invisible && depth > 0) return;
    out.push_back({iface->text(QAccessible::Name), iface->role()});
    for (int i = 0; i < iface->childCount(); ++i) Walk(iface->child(i), out, depth + 1);
}

class AccessibilityTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A separate store writes the files before the window's own store is made, so the window
        // starts with meetings already in the folder.
        MeetingStore files([this] { return workingDirectory; });
        Add(files, "2026121509300010", "Budget review", 15, 9, 30, "Room 4");
        Add(files, "2026121509000010", "Design sync", 15, 9, 0, "Studio");
        Add(files, "2026121511000010", "Supplier call", 15, 11, 0, "");
        Add(files, "2026120310000010", "Board meeting", 3, 10, 0, "Main hall");
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        frame->resize(1000, 700);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        // Without an active window there may be no focus widget, and Key has nothing to send to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        frame->calendar()->GoToDate(OleDateTime::FromParts(2026, 12, 15, 9, 0, 0));
        // Cleared after the window is shown and moved to its date, so the list starts empty for
        // each test.
        gAnnounced.clear();
        before = InstallAnnouncementListener(&Record);
    }
    void TearDown() override {
        // The earlier listener returns first, so closing the window is not recorded. The window
        // then goes before the base class cleans up, since it was given a pointer to the working
        // directory.
        InstallAnnouncementListener(before);
        frame.reset();
        ShellTest::TearDown();
    }
    static void Add(MeetingStore& s, const char* id, const char* title, int d, int h, int mi, const char* venue) {
        MeetingRecord r;
        r.id = id;
        r.title = title;
        r.venue = venue;
        r.date = OleDateTime::FromParts(2026, 12, d, h, mi, 0);
        ASSERT_TRUE(s.ModifyMeeting(r).ok);
    }
    // The names of everything a reader finds in the main window now.
    std::vector<Node> Dump() {
        std::vector<Node> nodes;
        Walk(QAccessible::queryAccessibleInterface(frame.get()), nodes);
        return nodes;
    }
    // Needs the exact name and role on the same item, while HasText accepts a part of a name in
    // any role.
    static bool Has(const std::vector<Node>& nodes, const QString& name, QAccessible::Role role) {
        for (const Node& n : nodes)
            if (n.name == name && n.role == role) return true;
        return false;
    }
    static bool HasText(const std::vector<Node>& nodes, const QString& part) {
        for (const Node& n : nodes)
            if (n.name.contains(part)) return true;
        return false;
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
    }
    // Searches from the newest event back, skipping other kinds. The list is not cleared between
    // keys, so a key that announces nothing leaves the previous name here.
    QString LastFocusName() const {
        for (auto it = gAnnounced.rbegin(); it != gAnnounced.rend(); ++it)
            if (it->type == QAccessible::Focus) return it->name;
        return {};
    }

    AnnouncementListener before = nullptr;
    std::unique_ptr<MeetingStore> store;
    // Declared after the store, whose raw pointer it holds, so it is destroyed first.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(AccessibilityTest, EachModeNamesEveryMeetingItShows) {
    frame->calendar()->SwitchMode(ModeDay);
    std::vector<Node> day = Dump();
    // An item's name is title, time and venue; an empty venue is left out with its comma, as for
    // the supplier call.
    EXPECT_TRUE(Has(day, "Budget review, 9:30 AM, Room 4", QAccessible::ListItem));
    EXPECT_TRUE(Has(day, "Design sync, 9:00 AM, Studio", QAccessible::ListItem));
    EXPECT_TRUE(Has(day, "Supplier call, 11:00 AM", QAccessible::ListItem));
    // The row counts the meetings that start within the hour, here 9:00 and 9:30.
    EXPECT_TRUE(Has(day, "9 AM, 2 meetings", QAccessible::Row));
    EXPECT_FALSE(HasText(day, "Board meeting"));  // another day
    QAccessibleInterface* dayGrid = QAccessible::queryAccessibleInterface(frame->calendar()->dayList());
    EXPECT_EQ(dayGrid->role(), QAccessible::Table);
    EXPECT_TRUE(dayGrid->text(QAccessible::Name).startsWith("Day, "));
    EXPECT_TRUE(dayGrid->text(QAccessible::Description).contains("Insert adds"));
    // The navigation pane's pictures are named too.
    for (const char* mode : {"Agenda", "Day", "Week", "Month"}) EXPECT_TRUE(Has(day, mode, QAccessible::PageTab)) << mode;
    // So are the Quick View pane's entries, a shortcut by its meeting's whole title.
    frame->AddToQuickView("2026121509000010");
    // Read again, because the earlier list is a copy made before the shortcut was added.
    day = Dump();
    for (const char* entry : {"QuickAdd", "Help", "Exit", "Design sync"})
        EXPECT_TRUE(Has(day, entry, QAccessible::ListItem)) << entry;

    frame->calendar()->SwitchMode(ModeWeek);
    std::vector<Node> week = Dump();
    // Week names add the day, which tells apart equal hours in different columns.
    EXPECT_TRUE(Has(week, "Budget review, 9:30 AM, Room 4, Tuesday 15 December", QAccessible::ListItem));
    EXPECT_TRUE(Has(week, "Supplier call, 11:00 AM, Tuesday 15 December", QAccessible::ListItem));
    EXPECT_TRUE(Has(week, "Tuesday 15 December, 9 AM, 2 meetings", QAccessible::Cell));
    EXPECT_FALSE(HasText(week, "Board meeting"));  // another week

    frame->calendar()->SwitchMode(ModeMonth);
    std::vector<Node> month = Dump();
    // The three cells cover the plural, singular and empty wording.
    EXPECT_TRUE(Has(month, "Tuesday 15 December, 3 meetings", QAccessible::Cell));
    EXPECT_TRUE(Has(month, "Thursday 3 December, 1 meeting", QAccessible::Cell));
    EXPECT_TRUE(Has(month, "Wednesday 16 December, no meetings", QAccessible::Cell));

    frame->calendar()->SwitchMode(ModeAgenda);
    std::vector<Node> agenda = Dump();
    for (const char* title : {"Budget review", "Design sync", "Supplier call", "Board meeting"})
        EXPECT_TRUE(HasText(agenda, title)) << title;
    // This list spans several days, so the time carries its date.
    EXPECT_TRUE(Has(agenda, "Budget review, 12/15/26 9:30 AM, Room 4", QAccessible::ListItem));

    frame->ViewMeeting("2026121509300010");
    std::vector<Node> report = Dump();
    EXPECT_TRUE(HasText(report, "Meeting report, Budget review"));
    EXPECT_TRUE(HasText(report, "Room 4"));
}

TEST_F(AccessibilityTest, MovingTheKeyboardAnnouncesTheItem) {
    frame->calendar()->SwitchMode(ModeDay);
    frame->FocusCalendar();
    auto* day = frame->calendar()->dayList();
    ASSERT_EQ(QApplication::focusWidget(), day);
    // Starts one hour early so that Down makes a real move to announce, from 8 to 9.
    day->selectHour(8);
    Key(Qt::Key_Down);
    EXPECT_EQ(LastFocusName(), "9 AM, 2 meetings");
    // Right steps through the hour's boxes (in the map's order) and back to the hour.
    QStringList heard;
    // The hour has two boxes, so the third press returns to the hour itself.
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Right);
        heard << LastFocusName();
    }
    EXPECT_TRUE(heard.contains("Budget review, 9:30 AM, Room 4")) << heard.join("|").toStdString();
    EXPECT_TRUE(heard.contains("Design sync, 9:00 AM, Studio"));
    EXPECT_EQ(heard.last(), "9 AM, 2 meetings");
    // The order of the boxes is not fixed, so this steps until the wanted one is reached, at most
    // one full round.
    for (int i = 0; i < 3 && LastFocusName() != "Budget review, 9:30 AM, Room 4"; ++i) Key(Qt::Key_Right);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(day);
    ASSERT_NE(iface->focusChild(), nullptr);
    EXPECT_EQ(iface->focusChild()->text(QAccessible::Name), "Budget review, 9:30 AM, Room 4");
    EXPECT_TRUE(iface->focusChild()->state().focused);
    // The item lies where the box is drawn.
    EXPECT_TRUE(iface->rect().contains(iface->focusChild()->rect()));
    // Looking up the item's centre point must lead back to the very same item.
    EXPECT_EQ(iface->childAt(iface->focusChild()->rect().center().x(), iface->focusChild()->rect().center().y()),
              iface->focusChild());

    frame->calendar()->SwitchMode(ModeMonth);
    frame->FocusCalendar();
    Key(Qt::Key_Right);
    EXPECT_EQ(LastFocusName(), "Wednesday 16 December, no meetings");
    Key(Qt::Key_Left);
    EXPECT_EQ(LastFocusName(), "Tuesday 15 December, 3 meetings");

    frame->calendar()->SwitchMode(ModeWeek);
    frame->FocusCalendar();
    frame->calendar()->GoToDate(OleDateTime::FromParts(2026, 12, 15, 9, 0, 0));
    // To midnight, then down to 11 AM, then right along the days.
    for (int i = 0; i < 24; ++i) Key(Qt::Key_Up);
    // Twenty-four Up presses reach midnight from any hour, provided Up stops there and does not
    // wrap; eleven Down presses then land on 11 AM.
    for (int i = 0; i < 11; ++i) Key(Qt::Key_Down);
    EXPECT_TRUE(LastFocusName().endsWith("11 AM, no meetings")) << LastFocusName().toStdString();
    // The starting day is left open, so Right is pressed until the meeting is reached, ten times
    // at most.
    for (int i = 0; i < 10 && !LastFocusName().startsWith("Supplier call"); ++i) Key(Qt::Key_Right);
    EXPECT_EQ(LastFocusName(), "Supplier call, 11:00 AM, Tuesday 15 December");

    frame->navigationPane()->setFocus();
    Key(Qt::Key_Down);
    EXPECT_EQ(LastFocusName(), "Day");

    frame->AddToQuickView("2026121509300010");
    frame->quickViewPane()->setFocus();
    // A new shortcut goes to the end of the list, so End lands on it.
    Key(Qt::Key_End);
    EXPECT_EQ(LastFocusName(), "Budget review");
    Key(Qt::Key_Home);
    EXPECT_EQ(LastFocusName(), "QuickAdd");
}

TEST_F(AccessibilityTest, AKeyboardOnlyWalkAddsMovesAndOpensAMeeting) {
    // Day mode with Ctrl+2, then the hour of 2 PM.
    Key(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(frame->calendar()->currentMode(), ModeDay);
    frame->FocusCalendar();
    auto* day = frame->calendar()->dayList();
    day->selectHour(13);
    Key(Qt::Key_Down);
    // The mark equals the hour of the day: 13 and one Down make 14.
    ASSERT_EQ(day->selectionMark(), 14);

    // Insert starts the wizard at 2 PM; the title is typed, then Alt+N steps
    // through the pages and Alt+F finishes.
    std::string added;
    // Must be set before Insert is pressed, as it plays the user while the wizard is open and
    // fills in the new id.
    sheetDriver = [&](CMeetingSheet& sheet) {
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
        // The title field must have the focus when the wizard opens, since the text goes to
        // whatever is focused.
        QTest::keyClicks(QApplication::focusWidget(), "Retro");
        // Alt+N presses Next (or, should another label of a page share the
        // letter, only focuses it: then Space presses it).
        auto press = [&](Qt::Key letter, QPushButton* button, auto done) {
            QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
            if (QTest::qWaitFor(done, 300)) return true;
            // Space is tried only if the letter at least moved the focus to the expected button;
            // otherwise the step fails.
            if (QApplication::focusWidget() != button) return false;
            QTest::keyClick(button, Qt::Key_Space);
            return QTest::qWaitFor(done, 300);
        };
        // Page 0 is already open, so reaching the last page takes one press fewer than there are
        // pages.
        for (int step = 1; step < CMeetingSheet::kPageCount; ++step)
            EXPECT_TRUE(press(Qt::Key_N, sheet.nextButton(), [&] { return sheet.currentIndex() == step; })) << step;
        EXPECT_TRUE(press(Qt::Key_F, sheet.finishButton(), [&] { return !sheet.isVisible(); }));
        // Read while the sheet still exists; an empty id would mean nothing was saved.
        added = sheet.meetingId();
        return sheet.result();
    };
    Key(Qt::Key_Insert);
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(store->Lookup(added).title, "Retro");
    // The hour comes from the selected row, as only a title was typed.
    EXPECT_EQ(store->Lookup(added).date.hour(), 14);
    // The wizard had taken the activation, so the main window needs it back before the calendar
    // can receive keys.
    QApplication::setActiveWindow(frame.get());
    QApplication::processEvents();
    frame->FocusCalendar();

    // Right chooses it, Ctrl+Down moves it to 3 PM, Enter opens its report.
    Key(Qt::Key_Right);
    EXPECT_EQ(day->focusedMeetingId(), added);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(store->Lookup(added).date.hour(), 15);
    // Focus and selected hour both follow the meeting to its new time, so Enter acts on it without
    // choosing it again.
    EXPECT_EQ(day->focusedMeetingId(), added);
    EXPECT_EQ(day->selectionMark(), 15);
    Key(Qt::Key_Return);
    EXPECT_EQ(frame->calendar()->currentMode(), ModeMeeting);
    EXPECT_EQ(frame->calendar()->viewedMeetingId(), added);
    // Only the wizard was ever opened: Enter showed the report and no second sheet.
    EXPECT_TRUE(sheets.size() == 1 && sheets[0].wizard);
}

}  // namespace
}  // namespace krx::test
