// The week grid as a mode of the calendar page, driven by mouse and keyboard:
// dragging a meeting to another hour and day, double-clicks, the context
// menu, tooltips, the header and what it paints.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDir>
#include <QScrollBar>
#include <set>

#include "calendar/calendarpage.h"
#include "calendar/week/weeklistctrl.h"
#include "controls/calendartooltip.h"
#include "controls/gridheader.h"
#include "document/datetext.h"
#include "res/commandids.h"
#include "tests/calendar/calendar_fixture.h"
#include "tests/support/dialogscript.h"
#include "tests/support/probes.h"

namespace krx {
namespace {

using test::At;

// Counts the writes a drop or a key asks for.
struct CountingHost : test::FakeHost {
    int reschedules = 0;
    bool RescheduleMeeting(const std::string& id, const OleDateTime& date) override {
        ++reschedules;
        return FakeHost::RescheduleMeeting(id, date);
    }
};

// Wednesday 10 March 2004: the week of Sunday 7 to Saturday 13 March.
const OleDateTime kWed = At(2004, 3, 10, 15, 20);

class WeekListTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.store().setClock(
            [this] {
                const int t = tick_++;
                return DateParts{2004, 1, 1, t / 3600, t / 60 % 60, t % 60};
            },
            [] {});
        page = std::make_unique<CCalendarPage>(&host);
        page->move(100, 100);
        page->resize(710, 650);
        page->show();
        page->SwitchMode(ModeWeek);
        page->SetDate(kWed);
        Week().setClock([this] { return today; });
        Week().verticalScrollBar()->setValue(7 * kWeekRowHeight);  // rows 7..24 in view
    }

    CWeekListCtrl& Week() { return *static_cast<CWeekListCtrl*>(page->modeView(ModeWeek)); }
    QWidget* Vp() { return Week().viewport(); }

    std::string Add(const OleDateTime& date, const std::string& title = "Board") {
        MeetingRecord r;
        r.date = date;
        r.title = title;
        return host.store().AddMeeting(r);
    }
    // A point `dx`, `dy` inside the cell of hour `row` and weekday column `column`.
    QPoint In(int row, int column, int dx = 10, int dy = 5) {
        const EdgeRect r = Week().cellRect({row, column});
        return {r.left + dx, r.top + dy};
    }
    void Mouse(QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(local), QPointF(Vp()->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(Vp(), &e);
    }
    void Drag(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, to);
        Mouse(QEvent::MouseButtonRelease, to);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(&Week(), &e);
    }
    int SlotOf(const std::string& id) {
        for (int h = 0; h < kWeekRows; ++h)
            for (int d = 0; d < kWeekDays; ++d)
                for (int k = 0; k < kWeekSlotsPerCell; ++k)
                    if (const std::string* s = Week().slotTable().find(WeekSlotTable::SlotNumber(h, d, k)); s && *s == id)
                        return WeekSlotTable::SlotNumber(h, d, k);
        return -1;
    }
    DateParts Stored(const std::string& id) { return *host.store().Lookup(id).date.parts(); }

    CountingHost host;
    test::DialogScript script;
    std::unique_ptr<CCalendarPage> page;
    OleDateTime today = OleDateTime::FromParts(2004, 4, 1, 16, 42, 7);  // a Thursday

private:
    int tick_ = 0;
};

TEST_F(WeekListTest, DragTuesdayMorningToThursdayAfternoon) {
    const std::string id = Add(OleDateTime::FromParts(2004, 3, 9, 10, 15, 42));
    page->Refresh();
    ASSERT_EQ(SlotOf(id), 1020);

    Drag(In(10, 3), In(14, 5, 50, 20));
    EXPECT_FALSE(Week().isDragging());
    EXPECT_FALSE(Week().dragImage().isActive());
    EXPECT_EQ(Stored(id), (DateParts{2004, 3, 11, 14, 15, 42}));
    EXPECT_EQ(SlotOf(id), 1440);  // shown in the new cell at once
    EXPECT_TRUE(Week().shownDate().sameDay(At(2004, 3, 11)));

    MeetingStore reread([&] { return host.dir(); });  // the file itself, decoded
    reread.LoadAll();
    EXPECT_EQ(*reread.Lookup(id).date.parts(), (DateParts{2004, 3, 11, 14, 15, 42}));
    EXPECT_EQ(host.reschedules, 1);
    EXPECT_TRUE(host.failures.empty());
}

TEST_F(WeekListTest, DropsThatWriteNothing) {
    const std::string id = Add(OleDateTime::FromParts(2004, 3, 9, 10, 15, 42));
    const std::string other = Add(At(2004, 3, 9, 10, 30));
    page->Refresh();
    const int left = Week().cellRect({10, 3}).left;

    Drag(In(10, 3), In(10, 3, 80, 25));                       // its own cell, another place in it
    Drag(In(10, 3), In(14, 0, 5, 5));                         // the hour column
    Drag(In(10, 3), QPoint(-400, 100));                       // outside the control
    Drag(In(10, 3), QPoint(left + 10, -5));                   // over the header
    Drag(In(12, 3), In(14, 5));                               // an empty place starts no drag
    Mouse(QEvent::MouseButtonPress, In(10, 3));
    ASSERT_TRUE(Week().isDragging());
    Key(Qt::Key_Escape);                                      // Escape cancels: no drop
    EXPECT_FALSE(Week().isDragging());
    EXPECT_FALSE(Week().dragImage().isActive());
    Mouse(QEvent::MouseButtonRelease, In(14, 5));

    EXPECT_EQ(host.reschedules, 0);
    EXPECT_EQ(Stored(id), (DateParts{2004, 3, 9, 10, 15, 42}));
    EXPECT_EQ(Stored(other).hour, 10);
}

TEST_F(WeekListTest, FailedWriteKeepsTheBoxWhereItWas) {
    const std::string id = Add(At(2004, 3, 9, 10, 15));
    page->Refresh();
    ASSERT_TRUE(QDir(QString::fromStdString(host.dir())).removeRecursively());
    Drag(In(10, 3), In(14, 5));
    ASSERT_EQ(host.failures.size(), 1u);
    EXPECT_EQ(Stored(id).hour, 10);
    EXPECT_EQ(SlotOf(id), 1020);
}

TEST_F(WeekListTest, DraggingPastTheEdgesScrollsTenPixelsAMove) {
    Add(At(2004, 3, 9, 10, 15));
    page->Refresh();
    const int start = Week().scrollY();
    const QPoint frameTop = Vp()->mapFrom(&Week(), QPoint(0, 0));
    Mouse(QEvent::MouseButtonPress, In(10, 3));
    Mouse(QEvent::MouseMove, frameTop + QPoint(50, -1));
    Mouse(QEvent::MouseMove, frameTop + QPoint(50, -30));
    EXPECT_EQ(Week().scrollY(), start - 20);
    Mouse(QEvent::MouseMove, frameTop + QPoint(50, Week().height() + 1));
    EXPECT_EQ(Week().scrollY(), start - 10);
    Mouse(QEvent::MouseButtonRelease, QPoint(-400, 100));
    EXPECT_EQ(host.reschedules, 0);
}

TEST_F(WeekListTest, DoubleClicksViewOrAddInTheWeekOfToday) {
    const std::string id = Add(At(2004, 3, 9, 10, 15));
    page->Refresh();
    // Today is Thursday 1 April; its week began on Sunday 28 March.
    Mouse(QEvent::MouseButtonDblClick, In(9, 2));   // Monday, row 9
    Mouse(QEvent::MouseButtonDblClick, In(21, 7));  // Saturday, row 21
    Mouse(QEvent::MouseButtonDblClick, In(9, 0));   // the hour column: nothing
    ASSERT_EQ(host.added.size(), 2u);
    EXPECT_EQ(host.added[0].parts(), (DateParts{2004, 3, 29, 9, 0, 0}));
    EXPECT_EQ(host.added[1].parts(), (DateParts{2004, 4, 3, 21, 0, 0}));
    Mouse(QEvent::MouseButtonDblClick, In(10, 3));
    EXPECT_EQ(host.calls, std::vector<std::string>{"View " + id});
}

TEST_F(WeekListTest, RightClickMenu) {
    const std::string id = Add(At(2004, 3, 9, 10, 15));
    page->Refresh();
    int shown = 0;
    int answer = 0;
    script.menu = [&](QPoint) { ++shown; return answer; };

    Mouse(QEvent::MouseButtonPress, In(12, 3), Qt::RightButton);  // empty part: the hour turns green, no menu
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Week().selectionMark(), 12);
    Mouse(QEvent::MouseButtonPress, In(13, 0), Qt::RightButton);  // hour column: selects only
    EXPECT_EQ(Week().selectionMark(), 13);
    EXPECT_EQ(shown, 0);

    for (int command : {cmd::kModify, cmd::kDelete, cmd::kView, cmd::kAddToQuickView, cmd::kAdd}) {
        answer = command;
        Mouse(QEvent::MouseButtonPress, In(10, 3), Qt::RightButton);
    }
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(Week().selectionMark(), 10);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Modify " + id, "Delete " + id, "View " + id,
                                                     "QuickView " + id}));
    ASSERT_EQ(host.added.size(), 1u);  // Add: that hour and weekday in the week of today
    EXPECT_EQ(host.added[0].parts(), (DateParts{2004, 3, 30, 10, 0, 0}));

    // A left press right of Saturday's column selects that row and starts nothing.
    for (int w = 710; (Vp()->width() - kWeekHourColumnWidth) % kWeekDays < 2; ++w) page->resize(w, 650);
    const int gridRight = kWeekHourColumnWidth + kWeekDays * Week().dayColumnWidth();
    ASSERT_LT(gridRight + 1, Vp()->width());
    Mouse(QEvent::MouseButtonPress, QPoint(gridRight + 1, In(15, 1).y()));
    EXPECT_EQ(Week().selectionMark(), 15);
    EXPECT_FALSE(Week().isDragging());
}

TEST_F(WeekListTest, TooltipNamesTheMeetingAndThoseLeftOut) {
    const std::string id = Add(At(2004, 3, 9, 10, 15), "Budget");
    page->Refresh();
    CCalendarToolTipCtrl* tip = page->toolTip();
    Mouse(QEvent::MouseMove, In(10, 3));
    const OleDateTime date = At(2004, 3, 9, 10, 15);
    EXPECT_EQ(tip->tipText(Vp()), "Budget\r\n" + ShortDateText(date) + "\r\n" + ShortTimeText(date));
    Mouse(QEvent::MouseMove, In(10, 0));  // the hour column names nothing
    EXPECT_EQ(tip->tipText(Vp()), "");
    Mouse(QEvent::MouseMove, In(10, 3, 10, 20));  // under the lone box
    EXPECT_EQ(tip->tipText(Vp()), "");

    for (int i = 0; i < 9; ++i) Add(At(2004, 3, 9, 10, 20 + i), "M" + std::to_string(i));
    page->Refresh();
    const std::vector<std::string>& hidden = Week().slotTable().overflow(10, 2);
    ASSERT_EQ(hidden.size(), 2u);
    Mouse(QEvent::MouseMove, In(10, 3));
    const QStringList lines = tip->tipText(Vp()).split("\r\n");
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[3], "+2 more:");
    for (int i = 0; i < 2; ++i) {
        const MeetingRecord r = host.store().Lookup(hidden[static_cast<std::size_t>(i)]);
        EXPECT_EQ(lines[4 + i], ShortTimeText(r.date) + " " + QString::fromStdString(r.title));
    }
    (void)id;
}

TEST_F(WeekListTest, KeyboardFocusViewsAndMovesMeetings) {
    const std::string a = Add(OleDateTime::FromParts(2004, 3, 9, 10, 15, 42), "a");
    const std::string b = Add(At(2004, 3, 9, 10, 30), "b");
    const std::string sat = Add(At(2004, 3, 13, 9, 0), "sat");
    page->Refresh();
    Week().setFocus();
    Mouse(QEvent::MouseButtonPress, In(9, 3));  // an empty place: focus there, row selected
    Mouse(QEvent::MouseButtonRelease, In(9, 3));
    EXPECT_EQ(Week().focusCell(), (WeekCell{9, 3}));
    EXPECT_EQ(Week().selectedMeetingId(), "");
    Key(Qt::Key_Down);
    EXPECT_EQ(Week().focusCell(), (WeekCell{10, 3}));
    EXPECT_EQ(Week().selectionMark(), 10);
    const std::string first = Week().selectedMeetingId();
    Key(Qt::Key_Right);  // the cell's second meeting
    const std::string second = Week().selectedMeetingId();
    EXPECT_EQ((std::set<std::string>{first, second}), (std::set<std::string>{a, b}));
    Key(Qt::Key_Right);  // on to Wednesday
    EXPECT_EQ(Week().focusCell(), (WeekCell{10, 4}));
    Key(Qt::Key_Left);
    EXPECT_EQ(Week().selectedMeetingId(), second);
    Key(Qt::Key_Return);
    EXPECT_EQ(host.calls, std::vector<std::string>{"View " + second});

    // Ctrl+arrows move the focused meeting the way a drop does; the focus follows it.
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(host.reschedules, 2);
    EXPECT_EQ(Stored(second).hour, 11);
    EXPECT_EQ(Stored(second).day, 10);
    EXPECT_EQ(Week().focusCell(), (WeekCell{11, 4}));
    EXPECT_EQ(Week().selectedMeetingId(), second);

    // Saturday to Sunday: the calendar moves on to the next week.
    for (int i = 0; i < 2; ++i) Key(Qt::Key_Up);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
    ASSERT_EQ(Week().selectedMeetingId(), sat);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Stored(sat), (DateParts{2004, 3, 14, 9, 0, 0}));
    EXPECT_TRUE(page->currentDate().sameDay(At(2004, 3, 14)));
    EXPECT_TRUE(host.picker.sameDay(At(2004, 3, 14)));
    EXPECT_EQ(page->currentMode(), ModeWeek);
    EXPECT_EQ(Week().focusCell(), (WeekCell{9, 1}));
    EXPECT_EQ(page->focusWidget(), &Week());  // the keyboard stays on the grid
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Stored(sat).hour, 8);
}

TEST_F(WeekListTest, OnlyAPickedMeetingIsTheSelectionAndItStaysPickedWhileShown) {
    const std::string early = Add(At(2004, 3, 7, 8, 0), "early");  // in the cell the focus starts on
    const std::string a = Add(At(2004, 3, 9, 10, 15), "a");
    page->Refresh();
    EXPECT_EQ(Week().selectedMeetingId(), "");  // nothing picked yet: the frame's commands stay off
    Mouse(QEvent::MouseButtonPress, In(10, 3));
    Mouse(QEvent::MouseButtonRelease, In(10, 3));
    EXPECT_EQ(page->selectedMeetingId(), a);

    Add(At(2004, 3, 9, 10, 0), "b");  // another meeting joins the cell: the pick stays on a
    page->Refresh();
    EXPECT_EQ(Week().selectedMeetingId(), a);
    page->SetDate(At(2004, 3, 20));  // another week
    EXPECT_EQ(Week().selectedMeetingId(), "");
    page->SetDate(kWed);
    EXPECT_EQ(Week().selectedMeetingId(), "");
    Mouse(QEvent::MouseButtonPress, In(8, 1));
    Mouse(QEvent::MouseButtonRelease, In(8, 1));
    EXPECT_EQ(Week().selectedMeetingId(), early);
    ASSERT_TRUE(host.store().DeleteMeeting(early));
    page->Refresh();
    EXPECT_EQ(Week().selectedMeetingId(), "");
}

TEST_F(WeekListTest, FocusReachesTheMeetingsLeftOutOfAFullCell) {
    for (int i = 0; i < 9; ++i) Add(At(2004, 3, 9, 10, i));
    page->Refresh();
    const std::string hidden = Week().slotTable().overflow(10, 2).at(0);
    Mouse(QEvent::MouseButtonPress, In(10, 3, 30, 20));  // a box of the lower line
    Mouse(QEvent::MouseButtonRelease, In(10, 3, 30, 20));
    EXPECT_EQ(Week().focusIndex(), 5);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
    EXPECT_EQ(Week().selectedMeetingId(), hidden);
    Key(Qt::Key_Down, Qt::ControlModifier);  // moved out, it gets a box of its own
    EXPECT_EQ(SlotOf(hidden), 1120);
    EXPECT_TRUE(Week().slotTable().overflow(10, 2).empty());
}

TEST_F(WeekListTest, PaintsBandsLabelsBoxesAndTheOverflowMark) {
    Add(At(2004, 3, 9, 10, 15));
    for (int i = 0; i < 10; ++i) Add(At(2004, 3, 12, 16, i));
    page->Refresh();
    Mouse(QEvent::MouseButtonPress, In(12, 3), Qt::RightButton);
    const QImage img = test::Snapshot(Vp()->grab(), "week.png");
    auto px = [&](int row, int column, int dx, int dy) { return test::Pixel(img, In(row, column, dx, dy).x(), In(row, column, dx, dy).y()); };

    EXPECT_EQ(px(7, 2, 50, 10), test::Rgb(245, 245, 245));
    EXPECT_EQ(px(8, 2, 50, 10), test::Rgb(220, 237, 204));
    EXPECT_EQ(px(16, 7, 50, 10), test::Rgb(220, 237, 204));
    EXPECT_EQ(px(17, 1, 50, 10), test::Rgb(245, 245, 245));
    EXPECT_EQ(px(12, 0, 1, 3), test::Rgb(50, 114, 72));   // the selected hour's label
    EXPECT_EQ(px(11, 0, 1, 3), test::Rgb(255, 255, 255)); // the others white
    EXPECT_EQ(px(12, 0, 1, 0), test::Rgb(220, 237, 204)); // a band-coloured pixel row between labels
    EXPECT_GT(test::InkIn(img, QRect(In(12, 0, 0, 1), QSize(15, 28)), test::Rgb(50, 114, 72)), 5);  // its text

    // One box in Tuesday 10: the whole cell wide, the first line only.
    const EdgeRect box = WeekBoxRect(Week().cellRect({10, 3}), 1, 0);
    const QRgb frame = test::Rgb(39, 94, 148);
    EXPECT_EQ(test::Pixel(img, box.left, box.top + 7), frame);
    EXPECT_EQ(test::Pixel(img, box.right - 1, box.top + 7), frame);
    EXPECT_EQ(test::Pixel(img, box.left + 40, box.top), frame);
    EXPECT_EQ(test::Pixel(img, box.left + 40, box.bottom - 1), frame);
    EXPECT_EQ(test::Pixel(img, box.left + 40, box.top + 7), test::Rgb(220, 237, 204));
    EXPECT_GT(test::InkIn(img, QRect(box.left + 3, box.top + 1, 15, 10), test::Rgb(220, 237, 204)), 10);  // its picture
    EXPECT_EQ(px(10, 3, 50, 22), test::Rgb(220, 237, 204));  // nothing on the second line

    // Ten meetings on Thursday 16: eight boxes and a "+2" mark in the corner.
    const EdgeRect full = Week().cellRect({16, 6});
    EXPECT_EQ(test::Pixel(img, WeekBoxRect(full, 8, 4).left, full.top + 20), frame);
    EXPECT_GT(test::InkIn(img, QRect(full.right - 8, full.bottom - 8, 6, 6), test::Rgb(220, 237, 204)), 20);
    EXPECT_GT(test::InkIn(img, QRect(full.right - 12, full.bottom - 11, 10, 9), frame), 3);  // its white text
}

TEST_F(WeekListTest, TitlesWhenAskedFillTheBoxesAsFarAsTheyFit) {
    Add(At(2004, 3, 9, 10, 15), "Quarterly budget review with the whole finance team");
    Add(At(2004, 3, 10, 11, 0), "Sync");
    Add(At(2004, 3, 10, 11, 30), "Plan");
    page->Refresh();
    const EdgeRect wide = WeekBoxRect(Week().cellRect({10, 3}), 1, 0);
    const EdgeRect lower = WeekBoxRect(Week().cellRect({11, 4}), 2, 1);  // two boxes: one a line
    const QRgb band = test::Rgb(220, 237, 204);
    const QImage off = Vp()->grab().toImage();
    EXPECT_EQ(test::InkIn(off, WeekBoxTitleRect(wide).rect(), band), 0);  // off: picture only

    page->SetShowTitlesInGrids(true);
    const QImage on = test::Snapshot(Vp()->grab(), "week-titles.png");
    for (const EdgeRect& box : {wide, lower}) {
        const EdgeRect title = WeekBoxTitleRect(box);
        ASSERT_GT(title.width(), 0);
        EXPECT_GT(test::InkIn(on, title.rect(), band), 10);
        // Inside the frame: the frame lines and the picture stay as they were.
        EXPECT_EQ(test::Pixel(on, box.right - 1, box.top + 7), test::Rgb(39, 94, 148));
        EXPECT_EQ(test::InkIn(on, QRect(box.right - 2, box.top + 1, 1, 13), band), 0);
    }
    // The long title is cut, not drawn past its box into the next cell.
    EXPECT_EQ(test::InkIn(on, QRect(wide.right + 1, wide.top + 2, 10, 11), band), 0);
}

TEST_F(WeekListTest, HeaderShowsTheDaysOfTheWeekAndIgnoresDrags) {
    page->SetDate(At(2004, 4, 1));  // Sunday 28 March to Saturday 3 April
    CWeekHeaderCtrl* header = Week().header();
    QStringList days;
    for (int c = 0; c < 8; ++c) days << header->itemText(c);
    EXPECT_EQ(days, (QStringList{" ", "28", "29", "30", "31", "1", "2", "3"}));
    EXPECT_EQ(header->sectionSize(0), 15);
    EXPECT_EQ(header->sectionSize(7), Week().dayColumnWidth());

    const int before = header->sectionSize(1);
    const QPoint divider(header->sectionViewportPosition(2), 10);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(divider), QPointF(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(divider + QPoint(40, 0)), QPointF(), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(divider + QPoint(40, 0)), QPointF(), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &release);
    EXPECT_EQ(header->sectionSize(1), before);
    page->resize(500, 650);  // the grid still sets its widths
    EXPECT_EQ(Week().dayColumnWidth(), WeekDayColumnWidth(Week().viewport()->width()));
    EXPECT_EQ(header->sectionSize(1), Week().dayColumnWidth());

    // The letter pictures left of the centre, the day numbers right of it.
    const QImage shot = test::Snapshot(header->grab(), "week-header.png");
    const QRgb strip = test::Pixel(shot, header->sectionViewportPosition(1) + 2, 2);
    for (int c = 1; c < 8; ++c) {
        const int left = header->sectionViewportPosition(c);
        const int cx = left + header->sectionSize(c) / 2;
        EXPECT_GT(test::InkIn(shot, QRect(cx - 14, 2, 12, 12), strip), 5) << c;
        EXPECT_GT(test::InkIn(shot, QRect(cx + 2, 3, 16, 14), strip), 5) << c;
    }
    EXPECT_GT(test::InkIn(shot, QRect(7, 2, 12, 12), strip), 5);  // the clock
    // The day numbers are in the window-text colour, not the border's grey.
    const int left = header->sectionViewportPosition(3), cx = left + header->sectionSize(3) / 2;
    const QRgb ink = test::Darkest(shot, QRect(cx + 2, 3, 16, 14));
    EXPECT_TRUE(test::NearBlack(ink)) << std::hex << ink;
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

// A busy week at the calendar's opening size, header included.
TEST_F(WeekListTest, BusyWeekSnapshot) {
    const char* titles[] = {"Budget review", "Sprint planning", "Board meeting", "Design review", "Hiring panel"};
    for (int i = 0; i < 24; ++i) Add(At(2004, 3, 7 + i % 7, 8 + (i * 5) % 10, (i * 7) % 60), titles[i % 5]);
    for (int i = 0; i < 3; ++i) Add(At(2004, 3, 9, 9, i), "Stand-up");
    page->SetDate(At(2004, 3, 31));  // the week of 28 March to 3 April
    page->SetDate(kWed);
    Week().verticalScrollBar()->setValue(7 * kWeekRowHeight);
    const QImage shot = test::Snapshot(Week().grab(), "week-busy.png");
    const QPoint header = Week().header()->mapTo(&Week(), QPoint(0, 0));
    EXPECT_NE(test::Pixel(shot, header.x() + 300, header.y() + 10), test::Rgb(255, 255, 255));  // the olive strip
    EXPECT_EQ(Week().header()->itemText(1), "7");
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

TEST_F(WeekListTest, InsertDeleteAndTheMenuKeyReachTheCommands) {
    const std::string a = Add(At(2004, 3, 9, 10, 15), "a");
    page->Refresh();
    Week().setFocus();
    Mouse(QEvent::MouseButtonPress, In(10, 3));
    Mouse(QEvent::MouseButtonRelease, In(10, 3));
    ASSERT_EQ(Week().selectedMeetingId(), a);
    script.menu = [](QPoint) { return int(cmd::kAddToQuickView); };
    Key(Qt::Key_F10, Qt::ShiftModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"QuickView " + a, "Delete " + a}));
    // Insert adds at the focused cell's weekday and hour, also an empty one.
    Key(Qt::Key_Down);
    Key(Qt::Key_Insert);
    ASSERT_EQ(host.added.size(), 1u);
    EXPECT_EQ(host.added[0].dayOfWeek(), 3);  // Tuesday, in the week of today as a double-click adds
    EXPECT_EQ(host.added[0].hour(), 11);
}

}  // namespace
}  // namespace krx
