// Every change reaches the views by one route, the store's notice: the
// visible control is rebuilt once per change that touches what it shows,
// and not at all for one elsewhere, whoever made it.
#include <QCoreApplication>

#include "calendar/calendarpage.h"
#include "calendar/day/daylistctrl.h"
#include "calendar/shared/displaymode.h"
#include "calendar/agenda/meetinglistctrl.h"
#include "calendar/shared/modeview.h"
#include "controls/meetingmenu.h"
#include "panes/rightlistview.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

class ChangeRouteTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        budget = Put("2004010109000010", "Budget");
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        frame->resize(1280, 900);
    }
    CCalendarPage& Page() { return *frame->calendar(); }
    void Show(int mode, const OleDateTime& date) {
        frame->setPickerDateTime(date);
        Page().SwitchMode(mode);
        Page().SetDate(date);
        QCoreApplication::processEvents();
    }
    unsigned Rebuilds() const { return frame->calendar()->modeView(frame->calendar()->currentMode())->rebuilds(); }
    // The rebuilds `change` costs the visible control, queued updates included.
    template <typename Change>
    unsigned RebuildsOf(Change change) {
        const unsigned before = Rebuilds();
        change();
        QCoreApplication::processEvents();
        return Rebuilds() - before;
    }
    // A meeting written by another program, then read again.
    std::string PutAndReload(const std::string& id, const std::string& title) {
        Put(id, title);
        store->LoadAll();
        QCoreApplication::processEvents();
        return id;
    }
    MeetingRecord Moved(const std::string& id, const OleDateTime& date) {
        MeetingRecord r = store->Lookup(id);
        r.date = date;
        return r;
    }

    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;
    std::string budget;
};

const OleDateTime kJan1 = OleDateTime::FromParts(2004, 1, 1, 8, 0, 0);

TEST_F(ChangeRouteTest, EachCommandRebuildsTheVisibleControlOnce) {
    frame->show();
    Show(ModeDay, kJan1);
    EXPECT_EQ(RebuildsOf([&] { DragDayBox(*Page().dayList(), 9, 14); }), 1u);
    EXPECT_EQ(store->Lookup(budget).date.hour(), 14);

    sheetResult = SheetResult::Finish;  // add at the picker's date: shown at once
    EXPECT_EQ(RebuildsOf([&] { frame->RunCommand(cmd::kAdd); }), 1u);
    EXPECT_EQ(store->map().size(), 2u);

    Show(ModeAgenda, kJan1);
    Page().meetingList()->setSelectionMark(0);
    sheetAction = [&](const SheetRequest& r) {
        MeetingRecord changed = store->Lookup(r.meetingId);
        changed.title = "Changed";
        store->ModifyMeeting(changed);
        store->WriteAttendees(r.meetingId, {"Ann"});
        return SheetResult::Ok;
    };
    EXPECT_EQ(RebuildsOf([&] { frame->RunCommand(cmd::kModify); }), 1u);

    Show(ModeAgenda, kJan1);
    Page().meetingList()->setSelectionMark(0);
    answer = MessageAnswer::Yes;
    EXPECT_EQ(RebuildsOf([&] { frame->RunCommand(cmd::kDelete); }), 1u);
    EXPECT_EQ(store->map().size(), 1u);

    Show(ModeDay, kJan1);
    EXPECT_EQ(RebuildsOf([&] { frame->RunCommand(cmd::kRefresh); }), 1u);
}

TEST_F(ChangeRouteTest, ChangesOutsideTheShownRangeRebuildNothing) {
    const std::string other = PutAndReload("2004030109000010", "Later");
    // mode, shown date, a date in its range, a date outside it
    struct Case {
        int mode;
        OleDateTime shown, inside, outside;
    };
    const Case cases[] = {
        {ModeDay, kJan1, OleDateTime::FromParts(2004, 1, 1, 17, 0, 0), OleDateTime::FromParts(2004, 1, 2, 9, 0, 0)},
        {ModeWeek, kJan1, OleDateTime::FromParts(2004, 1, 3, 9, 0, 0), OleDateTime::FromParts(2004, 1, 4, 9, 0, 0)},
        // The month grid shows the grey days before and after the month too.
        {ModeMonth, kJan1, OleDateTime::FromParts(2004, 2, 7, 9, 0, 0), OleDateTime::FromParts(2004, 2, 8, 9, 0, 0)},
        {ModeAgenda, kJan1, OleDateTime::FromParts(2004, 1, 31, 9, 0, 0), OleDateTime::FromParts(2004, 2, 1, 9, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(store->ModifyMeeting(Moved(other, OleDateTime::FromParts(2004, 3, 1, 9, 0, 0))).ok);
        Show(c.mode, c.shown);
        ASSERT_TRUE(store->ModifyMeeting(Moved(other, c.outside)).ok);  // from March to outside
        EXPECT_EQ(RebuildsOf([&] { store->ModifyMeeting(Moved(other, c.outside)); }), 0u);
        EXPECT_EQ(RebuildsOf([&] { store->WriteAgenda(budget, {}); }), 0u);  // grids show no items
        // Into the range, and three changes in one turn: one rebuild.
        EXPECT_EQ(RebuildsOf([&] {
                      store->ModifyMeeting(Moved(other, c.inside));
                      store->ModifyMeeting(Moved(other, c.inside));
                      store->ModifyMeeting(Moved(other, c.outside));
                  }),
                  1u);
    }
}

TEST_F(ChangeRouteTest, TheReportFollowsOnlyItsMeeting) {
    const std::string other = PutAndReload("2004010110000010", "Other");
    frame->ViewMeeting(budget);
    QCoreApplication::processEvents();
    EXPECT_EQ(RebuildsOf([&] { store->WriteMinutes(other, {"Noted"}); }), 0u);
    EXPECT_EQ(RebuildsOf([&] { store->WriteMinutes(budget, {"Noted"}); }), 1u);
    EXPECT_EQ(RebuildsOf([&] { store->ModifyMeeting(Moved(budget, kJan1.addDays(40))); }), 1u);
}

TEST_F(ChangeRouteTest, QuickViewFollowsEveryWriterForItsOwnShortcut) {
    const std::string other = PutAndReload("2004010110000010", "Other");
    frame->AddToQuickView(budget);
    CRightListView* pane = frame->quickViewPane();
    const int first = pane->firstShortcutIndex();
    MeetingRecord renamed = store->Lookup(budget);
    renamed.title = "Budget, renamed";
    ASSERT_TRUE(store->ModifyMeeting(renamed).ok);  // e.g. an import or a sync
    EXPECT_EQ(pane->entries().at(first).text, "Budget, renamed");
    EXPECT_EQ(frame->quickViewMap().find(budget)->title, "Budget, renamed");
    ASSERT_TRUE(store->DeleteMeeting(other).ok);  // not a shortcut: nothing changes
    EXPECT_EQ(pane->count(), first + 1);
    ASSERT_TRUE(store->DeleteMeeting(budget).ok);
    EXPECT_FALSE(frame->quickViewMap().contains(budget));
    EXPECT_EQ(pane->count(), first);
}

}  // namespace
}  // namespace krx::test
