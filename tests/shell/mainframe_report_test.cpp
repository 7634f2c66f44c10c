// The frame's meeting commands while the report is shown act on the meeting
// it shows, and the report follows what they change.
#include <memory>

#include "calendar/calendarpage.h"
#include "calendar/shared/displaymode.h"
#include "calendar/report/meetingreportctrl.h"
#include "controls/meetingmenu.h"
#include "panes/rightlistview.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

class ReportFrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
    }
    // The frame is made on first use, so meetings that a test Puts beforehand are loaded when it
    // starts and need no refresh.
    CMainFrame& Frame() {
        if (!frame) frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        return *frame;
    }
    CCalendarPage& Page() { return *Frame().calendar(); }
    // The cast is unchecked and relies on the view for ModeMeeting being the report control.
    CMeetingReportCtrl& Report() { return *static_cast<CMeetingReportCtrl*>(Page().modeView(ModeMeeting)); }

    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ReportFrameTest, ViewShowsTheReportWithItsExportEntry) {
    Put("2004010109000010", "Budget");
    // With two meetings stored, a command that took the first one instead of the shown one would
    // be caught.
    const std::string other = Put("2004010110000010", "Other");
    Frame().ViewMeeting(other);
    EXPECT_EQ(Page().visibleControl(), &Report());
    EXPECT_EQ(Report().shownMeetingId(), other);
    EXPECT_EQ(Report().rows()[0].text, "Other");
    EXPECT_TRUE(Frame().quickViewPane()->exportShown());
    EXPECT_EQ(Frame().SelectedMeetingId(), other);
}

TEST_F(ReportFrameTest, ModifyActsOnTheShownMeetingAndTheReportFollows) {
    Put("2004010109000010", "Budget");
    const std::string shown = Put("2004010110000010", "Other");
    Frame().ViewMeeting(shown);
    // Plays the part of the modify sheet: it writes the new title through the store, as a user's
    // edit would, and then reports Ok.
    sheetAction = [&](const SheetRequest& r) {
        MeetingRecord changed = store->Lookup(r.meetingId);
        changed.title = "Other, moved";
        store->ModifyMeeting(changed);
        return SheetResult::Ok;
    };
    Frame().RunCommand(cmd::kModify);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].meetingId, shown);
    // Modify leaves the report on screen, whereas from the agenda it moves the page to today.
    EXPECT_EQ(Page().currentMode(), ModeMeeting);
    EXPECT_EQ(Report().rows()[0].text, "Other, moved");
    EXPECT_TRUE(Frame().quickViewPane()->exportShown());
}

TEST_F(ReportFrameTest, DeleteActsOnTheShownMeetingThenShowsTheAgenda) {
    Put("2004010109000010", "Budget");
    const std::string shown = Put("2004010110000010", "Other");
    Frame().ViewMeeting(shown);
    // No has to leave both the report and the meeting as they were; Yes below then works on the
    // same shown meeting.
    answer = MessageAnswer::No;
    Frame().RunCommand(cmd::kDelete);
    EXPECT_EQ(Page().currentMode(), ModeMeeting);
    EXPECT_FALSE(store->Lookup(shown).isBlank());

    answer = MessageAnswer::Yes;
    Frame().RunCommand(cmd::kDelete);
    EXPECT_TRUE(store->Lookup(shown).isBlank());
    // The meeting that was not shown must survive the delete.
    EXPECT_FALSE(store->Lookup("2004010109000010").isBlank());
    EXPECT_EQ(Page().currentMode(), ModeAgenda);
    EXPECT_FALSE(Frame().quickViewPane()->exportShown());
}

}  // namespace
}  // namespace krx::test
