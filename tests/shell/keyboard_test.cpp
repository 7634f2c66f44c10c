// The frame from the keyboard: the View menu's calendar modes, where the
// focus goes when the calendar changes control, and the lock-key panes.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>

#include "calendar/calendarpage.h"
#include "calendar/day/daylistctrl.h"
#include "calendar/shared/displaymode.h"
#include "calendar/agenda/meetinglistctrl.h"
#include "panes/leftlistview.h"
#include "panes/rightlistview.h"
#include "shell/lockkeys.h"
#include "res/commandids.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

class KeyboardTest : public ShellTest {
protected:
    // The window is shown and made active because QApplication::focusWidget() and the focus checks
    // only work in an active window. If activation times out, the fatal assertion in SetUp keeps
    // the test body from running.
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        frame->resize(1000, 700);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    CCalendarPage& Page() { return *frame->calendar(); }

    std::unique_ptr<MeetingStore> store;
    // Destroyed before store, which it points to, because members go in reverse order of
    // declaration.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(KeyboardTest, TheViewMenuSwitchesModesWithCtrlOneToFour) {
    QMenu* view = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == "&View") view = a->menu();
    ASSERT_NE(view, nullptr);
    QStringList items;
    // Separators have no text of their own, so a dash takes their place and the comparison covers
    // the grouping as well as the order.
    for (QAction* a : view->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, (QStringList{"&Toolbar", "&Status Bar", "Show Titles in Grids", "-", "&Calendar"}));
    QStringList modes;
    for (QAction* a : view->actions().last()->menu()->actions()) modes << a->text() + " " + a->shortcut().toString();
    EXPECT_EQ(modes, (QStringList{"&Agenda Ctrl+1", "&Day Ctrl+2", "&Week Ctrl+3", "&Month Ctrl+4", "&Todos Ctrl+5"}));

    struct Case { Qt::Key key; int mode; };
    // The modes are visited out of menu order and end with Day, so a key that merely stepped to
    // the next mode would fail.
    for (const Case c : {Case{Qt::Key_1, ModeAgenda}, {Qt::Key_3, ModeWeek}, {Qt::Key_4, ModeMonth}, {Qt::Key_2, ModeDay}}) {
        QTest::keyClick(frame.get(), c.key, Qt::ControlModifier);
        EXPECT_EQ(Page().currentMode(), c.mode) << c.key;
        // The command ids follow the order of the modes, so kShowAgenda + m is the entry for mode
        // m. A new mode or id between them would break this sum. Exactly one of the four may be
        // checked.
        for (int m = ModeAgenda; m <= ModeMonth; ++m)
            EXPECT_EQ(frame->action(cmd::kShowAgenda + m)->isChecked(), m == c.mode) << m;
    }
    // A meeting's report is none of the four.
    frame->ViewMeeting("2004010109000010");
    // Day was checked by the last key press, so its mark has to go here. No meeting was stored
    // under this id; the marks must clear all the same.
    for (int m = ModeAgenda; m <= ModeMonth; ++m) EXPECT_FALSE(frame->action(cmd::kShowAgenda + m)->isChecked());
}

TEST_F(KeyboardTest, ViewingByDoubleClickKeepsTheKeysInTheCalendar) {
    Put("2004010109000010", "Budget");
    // Put writes the file behind the frame's back, after the frame has loaded, so the meeting
    // appears only after a refresh.
    frame->RunCommand(cmd::kRefresh);
    Page().SwitchMode(ModeAgenda);
    Page().SetDate(OleDateTime::FromParts(2004, 1, 1, 9, 0, 0));
    CMeetingListCtrl* list = Page().meetingList();
    list->setFocus(Qt::MouseFocusReason);
    // The focus must start in the list, or the checks after the double click would say nothing
    // about where it moved.
    ASSERT_TRUE(list->hasFocus());
    // The point lies near the top of the list, so it hits the first row, the only meeting there
    // is.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(100, 10));
    ASSERT_EQ(Page().currentMode(), ModeMeeting);
    EXPECT_EQ(QApplication::focusWidget(), Page().visibleControl());
    EXPECT_FALSE(frame->quickViewPane()->isAncestorOf(QApplication::focusWidget()));
    // isAncestorOf() is false for the widget itself, so the pane needs this check of its own.
    EXPECT_NE(QApplication::focusWidget(), frame->quickViewPane());

    // Switching from the keyboard too: the control on screen gets the keys.
    QTest::keyClick(frame.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), Page().dayList());
    // Focus elsewhere stays where it is.
    frame->navigationPane()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(frame.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), frame->navigationPane());
}

TEST_F(KeyboardTest, F6GoesThroughThePanesAndIntoTheCalendarsControl) {
    frame->navigationPane()->setFocus(Qt::TabFocusReason);
    // Keys go to whichever widget has the focus, as real ones would, and focusWidget() is asked
    // again each time because the key before may have moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), Page().visibleControl());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), frame->navigationPane());
    // The navigation pane takes the keys: End, then Enter switches to the
    // last entry, Todos; Up, Enter to Month.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Page().currentMode(), ModeTodos);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Page().currentMode(), ModeMonth);
}

TEST_F(KeyboardTest, LockKeyPanesHideWhereTheirStateCannotBeRead) {
    // Offscreen there is no X server to ask.
    EXPECT_FALSE(ReadLockKeys().has_value());
    for (QLabel* pane : frame->lockKeyPanes()) {
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->isHidden()) << pane->text().toStdString();
    }
    // Where it can be read, each pane lights with its key.
    std::array<QLabel*, 3> panes{new QLabel("CAP"), new QLabel("NUM"), new QLabel("SCRL")};
    // The values stand for CAP, NUM and SCRL in that order. A readable state shows all three panes
    // and enables those whose key is on, so here NUM is visible but disabled; nullopt hides them
    // all.
    ShowLockKeys(panes, LockKeys{true, false, true});
    EXPECT_FALSE(panes[0]->isHidden());
    EXPECT_TRUE(panes[0]->isEnabled());
    EXPECT_FALSE(panes[1]->isEnabled());
    EXPECT_TRUE(panes[2]->isEnabled());
    ShowLockKeys(panes, std::nullopt);
    for (QLabel* pane : panes) {
        EXPECT_TRUE(pane->isHidden());
        // These labels have no parent to delete them, so the test does.
        delete pane;
    }
}

}  // namespace
}  // namespace krx::test
