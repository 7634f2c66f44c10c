// The day-mode control driven by mouse events: dragging a meeting to another
// hour, double-clicks, the context menu, and what it paints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <memory>

#include "calendar/day/daylistctrl.h"
#include "controls/meetingmenu.h"
#include "tests/support/dialogscript.h"
#include "tests/support/fakehost.h"
#include "tests/support/probes.h"

namespace krx {
namespace {

const OleDateTime kDay = OleDateTime::FromParts(2004, 3, 5, 8, 0, 0);

class DayListTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.store().setClock(
            [this] {
                const int t = tick_++;
                return DateParts{2004, 3, 1, 12, t / 60, t % 60};
            },
            [] {});
        ctrl = std::make_unique<CDayListCtrl>(&host);
        ctrl->move(100, 100);
        ctrl->resize(600, 500);
        ctrl->SetUp();
        ctrl->show();
        ctrl->verticalScrollBar()->setValue(400);  // rows 8..18 in view
    }

    std::string Add(int hour, int minute, int second, const std::string& title = "Board") {
        MeetingRecord r;
        r.date = OleDateTime::FromParts(2004, 3, 5, hour, minute, second);
        r.title = title;
        return host.store().AddMeeting(r);
    }

    // A point inside row `row` at x, `dy` pixels below the row's top.
    QPoint At(int row, int x, int dy) const { return {x, ctrl->rowBounds(row).top + dy}; }

    void Mouse(QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, QPointF(local), QPointF(ctrl->viewport()->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : button,
                      button == Qt::LeftButton ? held : Qt::MouseButtons(button), Qt::NoModifier);
        QCoreApplication::sendEvent(ctrl->viewport(), &e);
    }
    void Drag(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, to);
        Mouse(QEvent::MouseButtonRelease, to);
    }

    DateParts StoredParts(const std::string& id) { return *host.store().Lookup(id).date.parts(); }
    int RowOf(const std::string& id) {
        for (int h = 0; h < kDayRows; ++h)
            for (int k = 0; k < kDaySlotsPerHour; ++k)
                if (auto* s = ctrl->slotTable().find(DaySlotTable::SlotNumber(h, k)); s && s->id == id)
                    return h;
        return -1;
    }

    test::FakeHost host;
    test::DialogScript script;
    std::unique_ptr<CDayListCtrl> ctrl;

private:
    int tick_ = 0;
};

TEST_F(DayListTest, DragToAnotherHourRewritesTheHourAndTheFile) {
    const std::string id = Add(10, 15, 37);
    ctrl->ShowDay(kDay);

    Drag(At(10, 40, 5), At(16, 300, 30));
    EXPECT_FALSE(ctrl->isDragging());
    EXPECT_EQ(StoredParts(id), (DateParts{2004, 3, 5, 16, 15, 37}));
    EXPECT_EQ(RowOf(id), 16);  // shown there right away

    MeetingStore reread([&] { return host.dir(); });
    reread.LoadAll();
    EXPECT_EQ(*reread.Lookup(id).date.parts(), (DateParts{2004, 3, 5, 16, 15, 37}));

    Drag(At(16, 40, 5), At(10, 200, 10));
    EXPECT_EQ(StoredParts(id), (DateParts{2004, 3, 5, 10, 15, 37}));
    EXPECT_EQ(RowOf(id), 10);
    EXPECT_TRUE(host.failures.empty());
}

TEST_F(DayListTest, DragFromALowerLineBoxPicture) {
    Add(10, 0, 0, "one");
    Add(10, 0, 1, "two");
    const std::string third = Add(10, 0, 2, "three");
    ctrl->ShowDay(kDay);
    // Map order decides who sits in slot 2, the only box of the lower line.
    const std::string lower = ctrl->slotTable().find(102)->id;

    Drag(At(10, 36, 30), At(13, 300, 10));
    EXPECT_EQ(StoredParts(lower).hour, 13);
    EXPECT_EQ(ctrl->slotTable().count(10), 2);
    (void)third;
}

TEST_F(DayListTest, DropsThatChangeNothing) {
    const std::string id = Add(10, 15, 37);
    ctrl->ShowDay(kDay);
    const auto before = StoredParts(id);

    Drag(At(10, 40, 5), QPoint(-300, 100));     // outside the control
    Drag(At(10, 40, 5), At(10, 400, 40));       // own hour
    Drag(At(10, 100, 5), At(16, 300, 30));      // pressed on the title: no drag
    EXPECT_EQ(StoredParts(id), before);
    EXPECT_EQ(RowOf(id), 10);
    EXPECT_EQ(ctrl->selectionMark(), 10);       // the title press selected its row
}

TEST_F(DayListTest, LosingTheWindowMidDragEndsItWithoutADrop) {
    const std::string id = Add(10, 15, 37);
    ctrl->ShowDay(kDay);
    Mouse(QEvent::MouseButtonPress, At(10, 40, 5));
    ASSERT_TRUE(ctrl->isDragging());
    QEvent deactivated(QEvent::ActivationChange);  // the window is not the active one now
    QCoreApplication::sendEvent(ctrl.get(), &deactivated);
    EXPECT_FALSE(ctrl->isDragging());
    Mouse(QEvent::MouseButtonRelease, At(16, 300, 30));
    EXPECT_EQ(StoredParts(id).hour, 10);
}

TEST_F(DayListTest, MeetingDeletedDuringTheDragIsNotWrittenBack) {
    const std::string id = Add(10, 15, 37);
    ctrl->ShowDay(kDay);

    Mouse(QEvent::MouseButtonPress, At(10, 40, 5));
    ASSERT_TRUE(ctrl->isDragging());
    ASSERT_TRUE(host.store().DeleteMeeting(id));
    Mouse(QEvent::MouseMove, At(16, 300, 30));
    Mouse(QEvent::MouseButtonRelease, At(16, 300, 30));

    EXPECT_FALSE(ctrl->isDragging());
    EXPECT_TRUE(host.store().Lookup(id).isBlank());
    EXPECT_TRUE(host.failures.empty());  // nothing to tell: nothing was tried
    EXPECT_TRUE(QDir(QString::fromStdString(host.dir())).entryList(QDir::Files).isEmpty());
}

TEST_F(DayListTest, FailedWriteIsReportedAndTheBoxStays) {
    const std::string id = Add(10, 15, 37);
    ctrl->ShowDay(kDay);
    ASSERT_TRUE(QDir(QString::fromStdString(host.dir())).removeRecursively());

    Drag(At(10, 40, 5), At(16, 300, 30));
    ASSERT_EQ(host.failures.size(), 1u);
    EXPECT_FALSE(host.failures[0].ok);
    EXPECT_EQ(StoredParts(id).hour, 10);
    EXPECT_EQ(RowOf(id), 10);
}

TEST_F(DayListTest, DraggingPastTheEdgesScrollsTenPixelsAMove) {
    Add(10, 15, 37);
    ctrl->ShowDay(kDay);
    ctrl->verticalScrollBar()->setValue(400);  // the day opened at 10:00; rows 8..18 again
    const QPoint frameTop = ctrl->viewport()->mapFrom(ctrl.get(), QPoint(0, 0));
    Mouse(QEvent::MouseButtonPress, At(10, 40, 5));
    Mouse(QEvent::MouseMove, frameTop + QPoint(50, -1));
    Mouse(QEvent::MouseMove, frameTop + QPoint(50, -40));
    EXPECT_EQ(ctrl->scrollY(), 380);
    Mouse(QEvent::MouseMove, QPoint(50, 100));  // inside: no scrolling
    EXPECT_EQ(ctrl->scrollY(), 380);
    Mouse(QEvent::MouseMove, frameTop + QPoint(50, ctrl->height() + 1));
    EXPECT_EQ(ctrl->scrollY(), 390);
    Mouse(QEvent::MouseButtonRelease, QPoint(-300, 100));
    EXPECT_FALSE(ctrl->isDragging());
}

TEST_F(DayListTest, DoubleClicks) {
    host.picker = OleDateTime::FromParts(2004, 1, 2, 7, 45, 23);
    const std::string id = Add(10, 15, 37);
    ctrl->ShowDay(kDay);

    Mouse(QEvent::MouseButtonDblClick, At(9, 200, 10));
    Mouse(QEvent::MouseButtonDblClick, At(9, 200, 24));  // y = mid: half past
    ASSERT_EQ(host.added.size(), 2u);
    EXPECT_EQ(host.added[0].parts(), (DateParts{2004, 1, 2, 9, 0, 23}));
    EXPECT_EQ(host.added[1].parts(), (DateParts{2004, 1, 2, 9, 30, 23}));

    Mouse(QEvent::MouseButtonDblClick, At(10, 200, 10));
    EXPECT_EQ(host.calls, std::vector<std::string>{"View " + id});
}

TEST_F(DayListTest, RightClickMenu) {
    const std::string id = Add(10, 15, 37);
    ctrl->ShowDay(kDay);
    int shown = 0;
    int answer = cmd::kModify;
    script.menu = [&](QPoint) { ++shown; return answer; };

    Mouse(QEvent::MouseButtonPress, At(12, 200, 10), Qt::RightButton);  // empty: no menu
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(ctrl->selectionMark(), 12);

    for (int command : {cmd::kModify, cmd::kDelete, cmd::kView, cmd::kAddToQuickView, cmd::kAdd}) {
        answer = command;
        Mouse(QEvent::MouseButtonPress, At(10, 300, 10), Qt::RightButton);
    }
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(ctrl->selectionMark(), 10);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Modify " + id, "Delete " + id, "View " + id,
                                                     "QuickView " + id}));
    ASSERT_EQ(host.added.size(), 1u);
    EXPECT_EQ(host.added[0].hour(), 10);
    EXPECT_EQ(host.added[0].minute(), 0);
}

TEST_F(DayListTest, PaintsRowsSelectionAndBoxes) {
    Add(10, 15, 37);
    ctrl->ShowDay(kDay);
    ctrl->verticalScrollBar()->setValue(400);  // the day opened at 10:00; rows 8..18 again
    Mouse(QEvent::MouseButtonPress, At(12, 200, 10));
    Mouse(QEvent::MouseButtonRelease, At(12, 200, 10));
    const QImage img = ctrl->viewport()->grab().toImage();
    auto px = [&](int row, int x, int dy) { return img.pixel(At(row, x, dy)) & 0xffffff; };
    auto rgb = [](int r, int g, int b) { return qRgb(r, g, b) & 0xffffff; };

    EXPECT_EQ(px(17, 300, 10), rgb(245, 245, 245));
    EXPECT_EQ(px(9, 300, 10), rgb(220, 237, 204));
    EXPECT_EQ(px(16, 300, 10), rgb(220, 237, 204));
    EXPECT_EQ(px(12, 300, 10), rgb(50, 114, 72));  // the selected row
    EXPECT_EQ(px(17, 300, 47), rgb(170, 159, 155));  // hour line, 2 pixels
    EXPECT_EQ(px(18, 300, 0), rgb(170, 159, 155));
    EXPECT_EQ(px(18, 300, 1), rgb(245, 245, 245));
    EXPECT_EQ(px(9, 300, 24), rgb(130, 175, 85));  // half line from x = 20
    EXPECT_EQ(px(9, 300, 23), rgb(220, 237, 204));

    const QRgb frame = rgb(39, 94, 148);
    EXPECT_EQ(px(10, 35, 20), frame);  // box of 10:15, framed twice
    EXPECT_EQ(px(10, 36, 20), frame);
    EXPECT_EQ(px(10, 37, 20), rgb(220, 237, 204));
    EXPECT_EQ(px(10, 300, -1), frame);  // the upper line starts one pixel above the row
    EXPECT_EQ(px(10, 300, 22), frame);
    EXPECT_EQ(px(10, 300, 30), rgb(220, 237, 204));  // nothing in the lower line
    EXPECT_EQ(px(10, 21, 20), rgb(220, 237, 204));  // between the labels
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

// A busy day at the calendar's opening size; KRX_SNAPSHOT_DIR=<folder> saves it as a picture.
TEST_F(DayListTest, BusyDaySnapshot) {
    ctrl->resize(710, 650);
    for (int s = 0; s < 3; ++s) Add(9, 0, s, "Weekly sync " + std::to_string(s + 1));
    Add(11, 30, 0, "Budget review");
    Add(11, 0, 0, "Hiring");
    Add(14, 45, 0, "A very long meeting title that cannot possibly fit into the box it is drawn in");
    for (int s = 0; s < 9; ++s) Add(16, 0, s, "Slot " + std::to_string(s));
    Add(20, 0, 0, "Évening réunion");
    ctrl->ShowDay(kDay);
    ctrl->verticalScrollBar()->setValue(8 * kDayRowHeight - 20);
    Mouse(QEvent::MouseButtonPress, At(9, 300, 30));  // a title selects its row
    Mouse(QEvent::MouseButtonRelease, At(9, 300, 30));
    EXPECT_EQ(ctrl->selectionMark(), 9);
    EXPECT_EQ(ctrl->slotTable().count(16), 8);
    if (const QByteArray dir = qgetenv("KRX_SNAPSHOT_DIR"); !dir.isEmpty())
        ctrl->grab().save(QString::fromLocal8Bit(dir) + "/day.png");
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

TEST_F(DayListTest, ColumnFollowsTheViewportOnceShown) {
    // The calendar page places and sets up its controls before it is shown.
    QWidget page;
    CDayListCtrl inPage(&host, &page);
    inPage.setGeometry(0, 0, 710, 650);
    inPage.SetUp();
    EXPECT_EQ(inPage.columnWidth(), 710);  // the calendar width of a 995-pixel frame
    page.show();
    EXPECT_EQ(inPage.columnWidth(), inPage.viewport()->width());
    EXPECT_LT(inPage.columnWidth(), 710);  // the scroll bar is not covered
}

TEST_F(DayListTest, ArrowKeysMoveTheSelectionAndKeepItInView) {
    ctrl->verticalScrollBar()->setValue(0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(ctrl.get(), &down);
    EXPECT_EQ(ctrl->selectionMark(), 0);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(ctrl.get(), &end);
    EXPECT_EQ(ctrl->selectionMark(), 23);
    EXPECT_EQ(ctrl->scrollY(), ctrl->verticalScrollBar()->maximum());
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(ctrl.get(), &up);
    EXPECT_EQ(ctrl->selectionMark(), 22);
}

TEST(DayOpening, FirstMeetingRowOrEightAndAsFarAsTheRowsReach) {
    DaySlotTable table;
    EXPECT_EQ(DayFirstRow(table), 8);
    table.add(14, DaySlot{"a", "A"});
    EXPECT_EQ(DayFirstRow(table), 14);
    table.add(3, DaySlot{"b", "B"});
    EXPECT_EQ(DayFirstRow(table), 3);
    EXPECT_EQ(DayScrollForTopRow(3, 500), 3 * 48);
    EXPECT_EQ(DayScrollForTopRow(0, 500), 0);
    // The last rows cannot reach the top: the grid stops at its end.
    EXPECT_EQ(DayScrollForTopRow(23, 500), 24 * 48 - 500);
    EXPECT_EQ(DayScrollForTopRow(8, 2000), 0);
}

TEST_F(DayListTest, ADayOpensWithItsFirstMeetingOnTopUntilTheUserScrolls) {
    auto topRow = [this] { return ctrl->scrollY() / kDayRowHeight; };
    ctrl->ShowDay(kDay);
    EXPECT_EQ(ctrl->scrollY(), 8 * kDayRowHeight);  // no meetings: 8:00
    Add(15, 0, 0);
    Add(10, 30, 0);
    ctrl->ShowDay(OleDateTime::FromParts(2004, 3, 6, 0, 0, 0));
    ctrl->ShowDay(kDay);
    EXPECT_EQ(ctrl->scrollY(), 10 * kDayRowHeight);
    // A new size (the frame is maximised after the page was built) keeps it.
    ctrl->resize(600, 900);
    EXPECT_EQ(ctrl->scrollY(), ctrl->verticalScrollBar()->maximum());  // as far as the rows reach
    ctrl->resize(600, 300);
    EXPECT_EQ(ctrl->scrollY(), 10 * kDayRowHeight);
    // A refresh of the same day leaves the rows where they are.
    Add(4, 0, 0);
    ctrl->ShowDay(kDay);
    EXPECT_EQ(topRow(), 10);
    // Once the user scrolled, resizing no longer moves the rows.
    ctrl->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const int scrolled = ctrl->scrollY();
    ctrl->resize(600, 320);
    EXPECT_EQ(ctrl->scrollY(), scrolled);
    // Another day opens at its own first meeting.
    ctrl->ShowDay(OleDateTime::FromParts(2004, 3, 6, 0, 0, 0));
    ctrl->ShowDay(kDay);
    EXPECT_EQ(topRow(), 4);
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

class DayKeysTest : public DayListTest {
protected:
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(ctrl.get(), &press);
    }
};

TEST_F(DayKeysTest, TheKeyboardChoosesMovesOpensAddsAndDeletes) {
    const std::string a = Add(10, 15, 0, "Alpha");
    const std::string b = Add(10, 45, 0, "Beta");
    ctrl->ShowDay(kDay);
    ctrl->selectHour(10);
    Key(Qt::Key_Right);
    const std::string first = ctrl->focusedMeetingId();
    ASSERT_TRUE(first == a || first == b);
    Key(Qt::Key_Right);
    const std::string second = ctrl->focusedMeetingId();
    EXPECT_NE(second, first);
    Key(Qt::Key_Right);  // past the last box: back on the hour
    EXPECT_EQ(ctrl->focusedMeetingId(), "");
    Key(Qt::Key_Left);   // from the hour: the last box
    EXPECT_EQ(ctrl->focusedMeetingId(), second);

    // Ctrl+Down moves it an hour, keeping its minutes, and the keys follow it.
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(StoredParts(second).hour, 11);
    EXPECT_EQ(ctrl->focusedMeetingId(), second);
    EXPECT_EQ(ctrl->selectionMark(), 11);
    Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(StoredParts(second).hour, 9);
    EXPECT_EQ(RowOf(second), 9);

    Key(Qt::Key_Return);
    Key(Qt::Key_Delete);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"View " + second, "Delete " + second}));

    // On an hour without a chosen box, Enter and Insert add at that hour.
    ctrl->selectHour(16);
    Key(Qt::Key_Return);
    Key(Qt::Key_Insert);
    ASSERT_EQ(host.added.size(), 2u);
    EXPECT_EQ(host.added[0].hour(), 16);
    EXPECT_EQ(host.added[1].hour(), 16);
}

TEST_F(DayKeysTest, TheFocusMarkerShowsOnlyWithTheFocus) {
    Add(10, 0, 0, "Alpha");
    ctrl->ShowDay(kDay);
    ctrl->selectHour(12);
    const EdgeRect row = ctrl->rowBounds(12);
    // A point of the dotted frame's top edge, inside the row's background.
    const QRect top(row.left + 2, row.top + 2, row.width() - 6, 1);
    QApplication::setActiveWindow(ctrl.get());
    ctrl->clearFocus();
    QImage without = ctrl->viewport()->grab().toImage();
    const QRgb background = without.pixel(row.left + 200, row.top + 2);
    EXPECT_EQ(test::InkIn(without, top, background), 0);
    ctrl->setFocus();
    ASSERT_TRUE(ctrl->hasFocus());
    QImage with = ctrl->viewport()->grab().toImage();
    EXPECT_GT(test::InkIn(with, top, background), top.width() / 4);
    ctrl->selectHour(10);
    ctrl->selectHour(9);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(ctrl.get(), &down);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(ctrl.get(), &right);
    test::Snapshot(ctrl->grab(), "day-focus.png");
    ctrl->selectHour(12);
    // The hour below keeps its colours.
    const EdgeRect next = ctrl->rowBounds(13);
    EXPECT_EQ(with.copy(QRect(next.left, next.top + 2, next.width(), 20)),
              without.copy(QRect(next.left, next.top + 2, next.width(), 20)));
}

}  // namespace
}  // namespace krx
