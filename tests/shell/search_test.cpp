// The toolbar's search field and its results in the calendar page's place.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include "calendar/calendarpage.h"
#include "calendar/calendarview.h"
#include "calendar/search/searchcontroller.h"
#include "calendar/search/searchresultsmodel.h"
#include "calendar/search/searchresultsview.h"
#include "calendar/search/searchservice.h"
#include "calendar/shared/displaymode.h"
#include "shell/help.h"
#include "shell_fixture.h"
#include "tests/storage/storage_support.h"

namespace krx::test {
namespace {

// Gives each case two stored meetings and a shown, active frame. Both titles contain "budget", but
// only the older meeting has minutes, so searches can tell the two apart.
class SearchFieldTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        MeetingChange budget;
        budget.record = Meeting("Budget review", 2024, 5, 10, 10, 0);
        // Fixed ids let the cases compare results with constants.
        budget.record->id = kBudget;
        budget.minutes = std::vector<std::string>{"Cut the caf\xC3\xA9 budget"};
        ASSERT_TRUE(store->CommitMeeting(kBudget, budget));
        MeetingChange later;
        later.record = Meeting("Budget planning", 2025, 1, 15, 9, 30);
        later.record->id = kLater;
        // Both meetings are stored before the frame is made, so its index build finds them in the
        // folder.
        ASSERT_TRUE(store->CommitMeeting(kLater, later));
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        frame->resize(1000, 700);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        // Key and focus checks need the active window; without it hasFocus would be false whatever
        // the search field does.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    // Asks the frame afresh on each call because some cases replace the frame, which would leave a
    // kept reference dangling.
    CSearchResultsView& Results() { return *frame->search()->resultsView(); }
    bool ResultsShown() { return frame->search()->resultsShown(); }

    // The leading digits repeat the meeting's date and time: 202405101000 is 10 May 2024, 10:00.
    static constexpr const char* kBudget = "2024051010000010";
    static constexpr const char* kLater = "2025011509300010";
    // Declared before the frame, which points to it, so that it is destroyed after the frame.
    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(SearchFieldTest, TypingListsMatchesInThePagesPlaceAndEnterOpensOne) {
    // Searching before the build is over would make the results depend on timing.
    frame->searchIndex()->WaitForBuild();
    frame->calendar()->SwitchMode(ModeMonth);
    QTest::keyClick(frame.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(frame->searchField()->hasFocus());

    // Upper case and without the accent, this still has to find "café" in the minutes.
    QTest::keyClicks(frame->searchField(), "CAFE");
    EXPECT_FALSE(ResultsShown());  // not before the pause
    QTRY_VERIFY_WITH_TIMEOUT(ResultsShown(), 2000);
    EXPECT_FALSE(frame->calendar()->isVisible());
    EXPECT_EQ(Results().summary()->text(), "1 meeting found");
    ASSERT_EQ(Results().model()->rowCount(), 1);
    EXPECT_EQ(Results().model()->meetingId(0), kBudget);
    // The column names the part of the meeting that matched and quotes its text.
    EXPECT_EQ(Results().model()->data(Results().model()->index(0, CSearchResultsModel::FoundColumn)).toString(),
              QStringLiteral("Minutes: Cut the caf\u00e9 budget"));

    frame->searchField()->setText("budget");
    // Searches at once instead of waiting for the pause after typing.
    frame->search()->SearchNow();
    ASSERT_EQ(Results().model()->rowCount(), 2);
    EXPECT_EQ(Results().model()->meetingId(0), kLater);  // newest first
    // F1 in the field or the list opens the guide's page on searching.
    EXPECT_EQ(HelpPageFor(frame->searchField()), "search.html");
    EXPECT_EQ(HelpPageFor(Results().list()), "search.html");
    // Down moves to the list; Enter there opens the chosen meeting's report.
    QTest::keyClick(frame->searchField(), Qt::Key_Down);
    EXPECT_TRUE(Results().list()->hasFocus());
    // The list starts on the newest meeting, so one more Down reaches the second row, kBudget,
    // which Return then opens.
    QTest::keyClick(Results().list(), Qt::Key_Down);
    QTest::keyClick(Results().list(), Qt::Key_Return);
    EXPECT_FALSE(ResultsShown());
    EXPECT_EQ(frame->calendar()->currentMode(), ModeMeeting);
    EXPECT_EQ(frame->calendar()->viewedMeetingId(), kBudget);
}

TEST_F(SearchFieldTest, EscapeClearsTheSearchAndBringsBackTheView) {
    frame->searchIndex()->WaitForBuild();
    // A view chosen beforehand, so that the case can tell that Escape brings back the same one.
    frame->calendar()->SwitchMode(ModeWeek);
    frame->FocusSearch();
    QTest::keyClicks(frame->searchField(), "plan");
    frame->search()->SearchNow();
    ASSERT_TRUE(ResultsShown());
    // Escape is tried from the list here and from the field further down; both have to clear the
    // search.
    QTest::keyClick(Results().list(), Qt::Key_Escape);
    EXPECT_FALSE(ResultsShown());
    EXPECT_TRUE(frame->searchField()->text().isEmpty());
    EXPECT_EQ(frame->calendar()->currentMode(), ModeWeek);
    EXPECT_TRUE(frame->calendar()->isVisible());

    QTest::keyClicks(frame->searchField(), "plan");
    frame->search()->SearchNow();
    QTest::keyClick(frame->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(ResultsShown());
    EXPECT_TRUE(frame->searchField()->text().isEmpty());
}

TEST_F(SearchFieldTest, ResultsFollowChangesAndSayWhileTheIndexIsBuilt) {
    // Another program building the same index holds this one's build back:
    // until it is over the index answers nothing yet.
    frame.reset();
    const std::string index = search::IndexPathFor(workingDirectory, search::DefaultCacheFolder());
    ::unlink(index.c_str());
    const int otherBuild = ::open((index + ".build").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(otherBuild, 0);
    // The lock has to be taken before the new frame starts its build. flock locks belong to the
    // open file description, so this one also holds back a second open of the file within the same
    // process.
    ASSERT_EQ(::flock(otherBuild, LOCK_EX), 0);
    frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
    frame->show();
    frame->searchField()->setText("budget");
    frame->search()->SearchNow();
    EXPECT_TRUE(Results().summary()->text().startsWith("The search index is still being built"));
    ::unlink((index + ".build").c_str());
    ::close(otherBuild);
    // Closing the descriptor has released the lock, so the build can now finish.
    frame->searchIndex()->WaitForBuild();
    // No new search is asked for: the list has to fill by itself once the index is ready.
    QTRY_COMPARE_WITH_TIMEOUT(Results().model()->rowCount(), 2, 2000);

    // A change made through the store reaches the list.
    ASSERT_TRUE(store->DeleteMeeting(kLater));
    QTRY_COMPARE_WITH_TIMEOUT(Results().model()->rowCount(), 1, 2000);
    MeetingRecord r = store->Lookup(kBudget);
    r.title = "Budget review, second round";
    ASSERT_TRUE(store->ModifyMeeting(r));
    frame->search()->SearchNow();
    frame->searchField()->setText("second");
    frame->search()->SearchNow();
    // Only the changed title contains "second", so a match shows that the index took up the
    // change.
    EXPECT_EQ(Results().model()->rowCount(), 1);
}

TEST_F(SearchFieldTest, ListsTheFirstResultsAtOnceAndTheirCountRightAfter) {
    frame.reset();
    // More meetings than are listed, written straight to the folder.
    for (int i = 0; i < 600; ++i) {
        // Days stop at 28, so each date exists in every month. Dates repeat after 420 meetings,
        // which is why the ids are made from i alone.
        MeetingRecord r = Meeting("Quarterly close", 2010 + i % 10, 1 + i % 12, 1 + i % 28, 9, 0);
        // Counts i as seconds of a day, so each id is different: 599 gives 00:09:59.
        r.id = FormatMeetingId({2003, 2, 1, i / 3600, i / 60 % 60, i % 60});
        WriteFile(FilePath(r.id), EncodeMeeting(r));
    }
    // The files were written around the store, so it has to read the folder again.
    store->LoadAll();
    frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
    frame->show();
    frame->searchIndex()->WaitForBuild();
    // The beginning of "Quarterly" is enough to match. The two meetings from SetUp don't contain
    // it, so the total is 600.
    frame->searchField()->setText("quarter");
    frame->search()->SearchNow();
    EXPECT_EQ(Results().model()->rowCount(), 500);
    EXPECT_EQ(Results().summary()->text(), "More than 500 meetings found; the newest 500 are listed");
    // The first answer only knows that there are more than 500; the exact count follows while the
    // event loop runs.
    QTRY_COMPARE_WITH_TIMEOUT(Results().summary()->text(), QStringLiteral("600 meetings found; the newest 500 are listed"),
                              2000);
}

TEST_F(SearchFieldTest, WhatBecameOfTheIndexIsSaidInTheStatusBar) {
    frame->searchIndex()->WaitForBuild();
    // The frame has to let go of the index before its file is overwritten.
    frame.reset();
    const std::string index = search::IndexPathFor(workingDirectory, search::DefaultCacheFolder());
    // SQLite keeps recent changes in these side files. They are removed so that nothing of the old
    // index remains beside the damaged file.
    for (const char* suffix : {"-wal", "-shm"}) ::unlink((index + suffix).c_str());
    {
        // Overwrites the index with bytes that are no SQLite database. The inner block closes the
        // stream, and so writes everything out, before the new frame opens the file.
        std::ofstream damaged(index, std::ios::binary | std::ios::trunc);
        damaged << std::string(8192, 'x');
    }
    frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
    frame->show();
    frame->searchIndex()->WaitForBuild();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "The search index was damaged and is made again");
    EXPECT_EQ(frame->searchPane()->text().toStdString(), "Search index made anew");
    frame->searchField()->setText("budget");
    frame->search()->SearchNow();
    // Finding both meetings shows that the new index was filled again from the stored meetings.
    EXPECT_EQ(Results().model()->rowCount(), 2);
}

}  // namespace
}  // namespace krx::test
