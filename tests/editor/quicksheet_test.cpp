/*
 * Drives the quick-add sheet against a meeting store in a temporary folder, with the user's part
 * played by a scripted exec callback. run() hands the dialog to that callback, which fills in the
 * page and returns the answer; the tests then read the stored record back through addedId(). The
 * store's clock is a counter, so new ids don't depend on real time. Other tests show the sheet
 * directly to check its layout, its calendar and what a failed write leaves on screen.
 */
#include <gtest/gtest.h>

#include "tests/support/dialogscript.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "controls/dlu.h"
#include "document/datetext.h"
#include "controls/text.h"
#include "editor/quicksheet.h"

namespace krx {
namespace {

class QuickSheetTest : public ::testing::Test {
protected:
    // Ids come from a clock that moves on a second a call, so adding several
    // meetings never waits for the real next second.
    QuickSheetTest() {
        // The counter is read as seconds since midnight: t = 3661 gives 01:01:01. The second
        // callback does nothing, since this clock moves on with the asking and there is nothing to
        // wait for.
        store.setClock(
            [this] {
                const int t = tick++;
                return DateParts{2004, 1, 1, t / 3600, t / 60 % 60, t % 60};
            },
            [] {});
    }

    test::DialogScript script;

    // Runs the sheet with the user typing these values and pressing OK.
    int runWith(CQuickSheet& sheet, const QString& title, const QString& venue, const QDateTime& at,
                int answer = QDialog::Accepted) {
        // The callback refers to this function's arguments, so it is good only until runWith
        // returns. It also gives the same answer each time, while run() asks again after a failed
        // write; a test with a failing store needs a callback that counts its rounds.
        script.exec = [&](QDialog& d) {
            auto& s = static_cast<CQuickSheet&>(d);
            s.page()->titleEdit()->setText(title);
            s.page()->venueEdit()->setText(venue);
            s.page()->dateEdit()->setDateTime(at);
            return answer;
        };
        return sheet.run();
    }

    // Declared before the store, so the folder outlives the store that asks for its path.
    QTemporaryDir dir;
    MeetingStore store{[this] { return dir.path().toStdString(); }};
    int tick = 0;
    // A whole minute in UTC, so the value comes back from the store unchanged and can be compared
    // exactly.
    const QDateTime when{QDate(2004, 3, 9), QTime(14, 30), Qt::UTC};
};

TEST_F(QuickSheetTest, TheMeetingStartsOnAWholeMinute) {
    CQuickSheet sheet(store, "Quickly Add a Meeting");
    // The 49 seconds are dropped, not rounded: 15:00:49 is stored as 15:00:00, not 15:01:00.
    ASSERT_EQ(runWith(sheet, "Budget", "", QDateTime(QDate(2004, 3, 9), QTime(15, 0, 49), Qt::UTC)), QDialog::Accepted);
    EXPECT_TRUE(store.Lookup(sheet.addedId()).date == OleDateTime::FromParts(2004, 3, 9, 15, 0, 0));
}

TEST_F(QuickSheetTest, OkTrimsTheTitleKeepsTheVenueAndAddsTheMeeting) {
    struct Case { QString title, venue, storedTitle; };
    // Title and venue follow different rules. "  Budget  " loses its blanks and a title of blanks
    // becomes "No Subject", while "  Room 4 " is stored with its blanks and an empty venue stays
    // empty.
    for (const Case& c : {Case{"  Budget  ", "  Room 4 ", "Budget"}, {"", "", "No Subject"},
                          {"   ", "Hall", "No Subject"}, {"Q1 plan", "", "Q1 plan"},
                          // Only blanks are cut: a tab stays.
                          {" \tAgenda\t ", "", "\tAgenda\t"}, {"\t", "", "\t"}}) {
        CQuickSheet sheet(store, "Quickly Add a Meeting");
        ASSERT_EQ(runWith(sheet, c.title, c.venue, when), QDialog::Accepted);
        const MeetingRecord stored = store.Lookup(sheet.addedId());
        EXPECT_EQ(stored.title, StoredText(c.storedTitle));
        EXPECT_EQ(stored.venue, StoredText(c.venue));
        EXPECT_EQ(ToQDateTime(stored.date), when);
        EXPECT_TRUE(stored.date == sheet.record().date);
        EXPECT_EQ(stored.reference, "");
        EXPECT_EQ(stored.presidedBy, "");
        EXPECT_EQ(stored.notes, "");
        EXPECT_EQ(stored.iconIndex, 0);
    }
}

TEST_F(QuickSheetTest, CancelStoresNothing) {
    CQuickSheet sheet(store, "Quickly Add a Meeting");
    // The fields are filled in before the cancel, so this shows that typed values alone don't
    // reach the store.
    EXPECT_EQ(runWith(sheet, "Budget", "Room", when, QDialog::Rejected), QDialog::Rejected);
    EXPECT_TRUE(store.map().empty());
    EXPECT_TRUE(sheet.addedId().empty());
}

TEST_F(QuickSheetTest, AFailedWriteIsReportedAndTheSheetStaysOpenWithTheText) {
    // The folder doesn't exist, so writing a meeting there fails.
    MeetingStore broken([] { return std::string("/nonexistent/kestrix-test"); });
    std::vector<StoreStatus> reported;
    CQuickSheet sheet(broken, "Quickly Add a Meeting", [&](const StoreStatus& s) { reported.push_back(s); });
    // Scripted: OK fails, the page comes back with the text, the user cancels.
    int rounds = 0;
    QString seenTitle, seenVenue;
    script.exec = [&](QDialog& d) {
        auto& s = static_cast<CQuickSheet&>(d);
        // The second round types nothing: what it reads must be what the first round left on the
        // page.
        if (++rounds == 1) {
            s.page()->titleEdit()->setText("Budget");
            s.page()->venueEdit()->setText("Room 4");
            return int(QDialog::Accepted);
        }
        seenTitle = s.page()->title();
        seenVenue = s.page()->venue();
        return int(QDialog::Rejected);
    };
    // The result is that of the last round. The OK of the first round must not come out as
    // Accepted, because nothing was stored.
    EXPECT_EQ(sheet.run(), QDialog::Rejected);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(seenTitle, "Budget");
    EXPECT_EQ(seenVenue, "Room 4");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_FALSE(reported[0].ok);
    EXPECT_TRUE(broken.map().empty());

    // The window itself: OK with a failing write leaves it on screen.
    CQuickSheet shown(broken, "Quickly Add a Meeting", [&](const StoreStatus& s) { reported.push_back(s); });
    shown.show();
    shown.page()->titleEdit()->setText("Plans");
    // Here accept() is called on the window itself, without run(), and has to try the write before
    // it closes anything. Its failure is the second report in the shared vector.
    shown.accept();
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.page()->title(), "Plans");
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(QuickSheetTest, OnePageWithItsControlsWhereTheDialogPutsThem) {
    CQuickSheet sheet(store, "Quickly Add a Meeting");
    EXPECT_EQ(sheet.windowTitle(), "Quickly Add a Meeting");
    ASSERT_EQ(sheet.tabs()->count(), 1);
    EXPECT_EQ(sheet.tabs()->tabText(0), "Add Meeting");
    EXPECT_FALSE(sheet.applyButton()->isEnabled());
    CQuickAddPage* page = sheet.page();
    // Positions are given in dialog units and converted by DluRect, so the test doesn't fix pixel
    // values.
    EXPECT_EQ(page->titleEdit()->geometry(), DluRect(58, 17, 117, 12));
    EXPECT_EQ(page->dateEdit()->geometry(), DluRect(58, 42, 117, 12));
    EXPECT_EQ(page->venueEdit()->geometry(), DluRect(58, 68, 117, 12));
    EXPECT_EQ(page->dateEdit()->displayFormat(), "dd MMM, yyyy  hh:mm AP");
    EXPECT_TRUE(page->dateEdit()->calendarPopup());

    // The picker starts at the time the sheet was made.
    const OleDateTime made = sheet.record().date;
    script.exec = [&](QDialog& d) {
        auto& s = static_cast<CQuickSheet&>(d);
        // The expected text is made with a fixed US English locale, so month names and AM/PM must
        // not follow the machine's settings.
        EXPECT_EQ(s.page()->dateEdit()->text(),
                  QLocale(QLocale::English, QLocale::UnitedStates)
                      .toString(s.page()->dateEdit()->dateTime(), "dd MMM, yyyy  hh:mm AP"));
        EXPECT_EQ(s.page()->date().compare(made), 0);
        EXPECT_TRUE(s.page()->title().isEmpty());
        return int(QDialog::Rejected);
    };
    sheet.run();
}

TEST_F(QuickSheetTest, DropDownCalendarLinesUpWithThePickersRightEdge) {
    CQuickSheet sheet(store, "Quickly Add a Meeting");
    sheet.show();
    QDateTimeEdit* edit = sheet.page()->dateEdit();
    QWidget* popup = edit->calendarWidget()->window();
    // Five pixels in from the right edge lies on the drop-down button, not on the date text.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 5, edit->height() / 2));
    ASSERT_TRUE(popup->isVisible());
    // QRect::right() is the last pixel inside, hence width - 1: an edit at x = 50 that is 100 wide
    // ends at 149.
    EXPECT_EQ(popup->geometry().right(), edit->mapToGlobal(QPoint(edit->width() - 1, 0)).x());
    EXPECT_GE(popup->geometry().top(), edit->mapToGlobal(QPoint(0, edit->height() - 1)).y());
    popup->hide();
}

}  // namespace
}  // namespace krx
