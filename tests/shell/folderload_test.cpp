// A folder with many meetings is read in the background: the window is
// there at once with the load's progress in the status bar, and the
// commands that need the meetings wait for it.
#include <QAction>
#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <thread>

#include "calendar/agenda/meetinglistctrl.h"
#include "calendar/calendarpage.h"
#include "calendar/shared/displaymode.h"
#include "res/commandids.h"
#include "shell/folderload.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

// Compares the two ways the main frame reads its folder: in the background when there are more
// files than the threshold, or within the constructor when there are fewer. The threshold is a
// setting of the whole process, so each test sets it before making the frame, and the fixture
// keeps the old value and puts it back. A background load advances while WaitForLoad handles
// events, after which the tests look at the store, the commands and the agenda.
class FolderLoadTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        kept = BackgroundLoadFiles();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
    }
    void TearDown() override {
        // The frame goes first, while the store and the working folder it points to still exist.
        frame.reset();
        SetBackgroundLoadFiles(kept);
        ShellTest::TearDown();
    }
    void WaitForLoad() {
        // Gives up after 500 rounds of 5 ms, about 2.5 seconds plus the time spent on events, and
        // does not fail by itself. The caller has to check loadingMeetings() afterwards.
        for (int i = 0; i < 500 && frame->loadingMeetings(); ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool Enabled(int id) { return frame->action(id)->isEnabled(); }

    std::size_t kept = 0;
    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(FolderLoadTest, AFolderAboveTheThresholdFillsTheCalendarWhenRead) {
    for (int i = 1; i <= 4; ++i) Put("200401010900001" + std::to_string(i), "Budget " + std::to_string(i));
    // Four files against a threshold of 3, set before the frame is made because the constructor
    // decides how to load.
    SetBackgroundLoadFiles(3);
    frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
    ASSERT_TRUE(frame->loadingMeetings());
    ASSERT_NE(frame->loadProgress(), nullptr);
    EXPECT_FALSE(frame->loadProgress()->isHidden());
    EXPECT_TRUE(frame->loadProgress()->text().startsWith(QStringLiteral("Loading meetings\u2026 ")));
    for (int id : {cmd::kAdd, cmd::kQuickAdd, cmd::kRefresh, cmd::kSynchronize, cmd::kModify, cmd::kExportMeeting})
        EXPECT_FALSE(Enabled(id)) << id;
    // Called directly, past the disabled action, so the method itself must refuse while the load
    // runs.
    frame->AddMeetingAt(OleDateTime::FromParts(2004, 1, 2, 9, 0, 0));
    EXPECT_TRUE(sheets.empty()) << "no meeting is added while the folder is read";

    WaitForLoad();
    ASSERT_FALSE(frame->loadingMeetings());
    EXPECT_EQ(store->map().size(), 4u);
    EXPECT_TRUE(frame->loadProgress()->isHidden());
    EXPECT_TRUE(Enabled(cmd::kAdd));
    EXPECT_TRUE(Enabled(cmd::kRefresh));
    CCalendarPage& page = *frame->calendar();
    page.SwitchMode(ModeAgenda);
    page.SetDate(OleDateTime::FromParts(2004, 1, 1, 9, 0, 0));
    // The agenda shows the month of its date, so all four meetings of 1 January 2004 have a row.
    EXPECT_EQ(page.meetingList()->rowCount(), 4);
}

TEST_F(FolderLoadTest, AFolderBelowTheThresholdIsReadBeforeTheWindowIsMade) {
    Put("2004010109000010", "Budget");
    SetBackgroundLoadFiles(2);
    frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
    EXPECT_FALSE(frame->loadingMeetings());
    // One file is below the threshold of 2. No events have been handled yet, so the meeting can
    // only have been read by the constructor.
    EXPECT_EQ(store->map().size(), 1u);
    EXPECT_TRUE(frame->loadProgress() == nullptr || frame->loadProgress()->isHidden());
}

TEST(LoadProgress, CountsAreWrittenWithTheLocalesGrouping) {
    // Both counts are grouped: 41200 is written as 41,200 and 100000 as 100,000.
    EXPECT_EQ(LoadProgressText(41200, 100000), QStringLiteral("Loading meetings\u2026 41,200 of 100,000"));
}

}  // namespace
}  // namespace krx::test
