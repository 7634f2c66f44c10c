// The toolbar's month picker names the calendar's date after every path that
// sets it, and choosing the picker's own date again shows that date again.
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>

#include "calendar/calendarpage.h"
#include "calendar/day/daylistctrl.h"
#include "calendar/shared/displaymode.h"
#include "calendar/agenda/meetinglistctrl.h"
#include "controls/monthpicker.h"
#include "document/datetext.h"
#include "editor/quicksheet.h"
#include "res/commandids.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

class DateSyncTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
    }
    CMainFrame& Frame() {
        if (!frame) {
            frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
            // Counts what the picker reports as the user's own choices.
            auto inner = frame->picker()->onUserChange;
            frame->picker()->onUserChange = [this, inner] {
                ++userChoices;
                inner();
            };
        }
        return *frame;
    }
    CCalendarPage& Page() { return *Frame().calendar(); }
    // The picker and the calendar hold the same date and time.
    void ExpectInStep(const char* path) {
        EXPECT_EQ(ToQDateTime(Frame().picker()->value()), ToQDateTime(Page().currentDate())) << path;
    }

    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;
    int userChoices = 0;
};

TEST_F(DateSyncTest, EveryPathThatSetsTheDateMovesThePickerWithoutASecondRefresh) {
    const std::string id = Put("2004010109000010", "Budget");
    Frame();
    ExpectInStep("start");

    // Quick Add on another day.
    dialogExec = [](QDialog& d) {
        if (auto* quick = dynamic_cast<CQuickSheet*>(&d))
            quick->page()->dateEdit()->setDateTime(QDateTime(QDate(2004, 3, 9), QTime(14, 30), Qt::UTC));
        return int(QDialog::Accepted);
    };
    Frame().RunCommand(cmd::kQuickAdd);
    EXPECT_TRUE(Page().currentDate().sameDay(OleDateTime::FromParts(2004, 3, 9, 0, 0, 0)));
    ExpectInStep("quick add");

    // Add through the wizard at another date (as the context menus do).
    Frame().AddMeetingAt(OleDateTime::FromParts(2005, 7, 4, 10, 30, 0));
    EXPECT_TRUE(Page().currentDate() == OleDateTime::FromParts(2005, 7, 4, 10, 30, 0));
    ExpectInStep("add");

    // Modify moves to now.
    sheetResult = SheetResult::Ok;
    Frame().ModifyMeetingById(id);
    EXPECT_EQ(Page().currentDate().year(), OleDateTime::Now().year());
    ExpectInStep("modify");

    // Delete moves to now as well.
    Page().SetDate(OleDateTime::FromParts(2004, 1, 1, 9, 0, 0));
    ExpectInStep("set date");
    Frame().DeleteMeetingById(store->map().keys().front());
    EXPECT_EQ(Page().currentDate().year(), OleDateTime::Now().year());
    ExpectInStep("delete");

    // None of these was taken for a choice made in the picker.
    EXPECT_EQ(userChoices, 0);
}

TEST_F(DateSyncTest, ADropInTheDayGridMovesTheCalendarAndThePicker) {
    const std::string id = Put("2004010109000010", "Budget");
    Frame().resize(1280, 900);
    Frame().show();
    Page().SwitchMode(ModeDay);
    Page().SetDate(OleDateTime::FromParts(2004, 1, 1, 8, 0, 0));
    CDayListCtrl* day = Page().dayList();
    DragDayBox(*day, 9, 14);
    ASSERT_EQ(store->Lookup(id).date.parts()->hour, 14);
    EXPECT_TRUE(Page().currentDate() == store->Lookup(id).date);
    ExpectInStep("drop");

    // A double-click on an empty half hour adds on the day on screen.
    std::vector<OleDateTime> added;
    sheetAction = [&](const SheetRequest& r) {
        added.push_back(store->Lookup(r.meetingId).date);
        return SheetResult::Cancel;
    };
    const QPoint empty(300, day->rowBounds(10).top + 40);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(empty), QPointF(day->viewport()->mapToGlobal(empty)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(day->viewport(), &dbl);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0].sameDay(Page().currentDate()));
    EXPECT_EQ(added[0].parts()->hour, 10);
    EXPECT_EQ(added[0].parts()->minute, 30);
}

TEST_F(DateSyncTest, ViewingFromTheAgendaKeepsThePickerOnTheCalendarsDate) {
    const std::string id = Put("2004010109000010", "Budget");
    Frame();
    Page().SwitchMode(ModeAgenda);
    Page().SetDate(OleDateTime::FromParts(2004, 1, 20, 9, 0, 0));
    CMeetingListCtrl* list = Page().meetingList();
    ASSERT_EQ(list->rowCount(), 1);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(100, 10), QPointF(100, 10), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &dbl);
    EXPECT_EQ(Page().currentMode(), ModeMeeting);
    EXPECT_EQ(Page().viewedMeetingId(), id);
    ExpectInStep("view");
    // Switching modes then shows the month the picker names.
    Page().SwitchMode(ModeMonth);
    EXPECT_EQ(Frame().picker()->value().month(), Page().currentDate().month());
}

TEST_F(DateSyncTest, ChoosingInThePickerShowsThatDateAlsoWhenItIsTheSameAgain) {
    Put("2004010109000010", "Budget");
    Frame();
    Page().SwitchMode(ModeAgenda);
    Page().SetDate(OleDateTime::FromParts(2004, 1, 1, 9, 0, 0));
    QSignalSpy shown(&Page(), &CCalendarPage::modeChanged);
    QCalendarWidget* calendar = Frame().picker()->calendarWidget();
    ASSERT_NE(calendar, nullptr);

    // Another day: shown once, in the same mode. The calendar takes the day
    // when the button goes down; the click comes with the release.
    calendar->window()->show();
    calendar->setSelectedDate(QDate(2004, 2, 10));
    emit calendar->clicked(QDate(2004, 2, 10));
    calendar->window()->hide();
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(userChoices, 1);
    EXPECT_TRUE(Page().currentDate().sameDay(OleDateTime::FromParts(2004, 2, 10, 0, 0, 0)));
    EXPECT_EQ(Page().currentMode(), ModeAgenda);
    ExpectInStep("picker");

    // The same day again (the keyboard's Enter too): shown again each time.
    Page().SetDate(OleDateTime::FromParts(2004, 1, 1, 9, 0, 0));
    Page().meetingList()->setSelectionMark(0);
    calendar->window()->show();
    emit calendar->clicked(QDate(2004, 1, 1));
    calendar->window()->hide();
    EXPECT_EQ(shown.count(), 2);
    EXPECT_FALSE(Page().meetingList()->hasSelectionMark());  // filled again
    calendar->window()->show();
    emit calendar->activated(QDate(2004, 1, 1));
    calendar->window()->hide();
    EXPECT_EQ(shown.count(), 3);
    EXPECT_EQ(userChoices, 3);
    // Arrow keys in the open calendar, then Enter: one showing per day passed.
    calendar->window()->show();
    calendar->setSelectedDate(QDate(2004, 1, 2));
    emit calendar->activated(QDate(2004, 1, 2));
    calendar->window()->hide();
    EXPECT_EQ(shown.count(), 4);
    EXPECT_TRUE(Page().currentDate().sameDay(OleDateTime::FromParts(2004, 1, 2, 0, 0, 0)));
    ExpectInStep("picker again");
}

}  // namespace
}  // namespace krx::test
