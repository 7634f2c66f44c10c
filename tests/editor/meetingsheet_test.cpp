// The meeting sheet's two styles, the page contract and the detail page.
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "editor/detailpage.h"
#include "editor/iconpicker.h"
#include "storage/meetingstore.h"
#include "tests/editor/sheet_fixture.h"

namespace krx::test {
namespace {

using SheetFlow = SheetTest;

TEST_F(SheetFlow, WizardButtonsFollowTheSteps) {
    Put(MeetingRecord{});
    CMeetingSheet& s = Open(true);
    EXPECT_FALSE(s.backButton()->isEnabled()) << "Back does nothing on step 1";
    s.show();
    // Taken after show(), when the layout has settled, and compared again on the last step.
    const QSize size = s.size();
    // Steps 0 to 3 offer Next and hide Finish; step 4 turns this round.
    for (int step = 0; step < 4; ++step) {
        EXPECT_EQ(s.currentIndex(), step);
        EXPECT_FALSE(s.nextButton()->isHidden());
        EXPECT_TRUE(s.finishButton()->isHidden());
        s.Next();
    }
    EXPECT_EQ(s.currentIndex(), 4);
    EXPECT_EQ(s.size(), size) << "the wizard keeps its size";
    EXPECT_TRUE(s.nextButton()->isHidden());
    EXPECT_FALSE(s.finishButton()->isHidden());
    EXPECT_FALSE(s.backButton()->isHidden());
    // Two steps back lead from 4 over 3 to 2, so the buttons must have been switched back when the
    // last step was left.
    s.Back();
    s.Back();
    EXPECT_EQ(s.currentIndex(), 2);
    EXPECT_FALSE(s.nextButton()->isHidden()) << "step 4 restored Next on the way back";
    EXPECT_TRUE(s.finishButton()->isHidden());
    // Finish belongs to the last step, so the test walks forward to step 4 again first.
    s.Next();
    s.Next();
    s.Finish();
    EXPECT_EQ(s.result(), QDialog::Accepted);
}

TEST_F(SheetFlow, WizardCommitsOnNextBackWritesNothingAndTypingSurvivesBack) {
    Put(MeetingRecord{});
    CMeetingSheet& s = Open(true);
    // The wizard trims the title and puts "No Subject" in place of one that is blank. The tabbed
    // sheet does neither.
    s.detailPage()->titleEdit()->setText("   ");
    s.Next();
    EXPECT_EQ(host.store().Lookup(kId).title, "No Subject");
    s.Back();
    s.detailPage()->titleEdit()->setText("  Budget ");
    s.detailPage()->venueEdit()->setText("Room 4");
    s.Back();  // nothing happens on step 1
    // The venue typed above is only in the edit box so far: neither typing nor Back stores it,
    // only the next step forward does.
    EXPECT_EQ(host.store().Lookup(kId).venue, "");
    s.Next();
    s.Back();
    // The page keeps its widgets' contents while another step is shown.
    EXPECT_EQ(s.detailPage()->venueEdit()->text(), "Room 4");
    const MeetingRecord r = host.store().Lookup(kId);
    EXPECT_EQ(r.title, "Budget");
    EXPECT_EQ(r.venue, "Room 4");
    s.reject();
    EXPECT_EQ(host.store().Lookup(kId).venue, "Room 4") << "Cancel writes nothing more";
}

TEST_F(SheetFlow, TabbedOkKeepsUntouchedBytesAndStoresTheTitleAsTyped) {
    PutDefault();
    const std::string before = MeetingBytes();
    CMeetingSheet& s = Open(false);
    EXPECT_EQ(s.windowTitle(), "Modify Meeting");
    // The stored title has a byte that is not UTF-8 and the notes a \r\n, so the file stays the
    // same only if unchanged fields are not taken from the widgets.
    s.Ok();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(MeetingBytes(), before) << "nothing changed, nothing rewritten";
    EXPECT_FALSE(ItemFileExists(ItemKind::Agenda)) << "a tab never opened writes nothing";

    CMeetingSheet& again = Open(false);
    again.detailPage()->venueEdit()->setText("Room 9");
    // The empty title is stored as it is, without the wizard's "No Subject".
    again.detailPage()->titleEdit()->setText("");
    again.Ok();
    MeetingRecord expected = host.store().Lookup(kId);
    EXPECT_EQ(expected.title, "");
    EXPECT_EQ(expected.venue, "Room 9");
    // Notes and date were not touched and must keep their stored form although the record around
    // them is written anew.
    EXPECT_EQ(expected.notes, "one\r\ntwo");
    EXPECT_EQ(expected.date, OleDateTime(37987.604166666664, 0));
}

TEST_F(SheetFlow, TabsLoadWhenShownAndOkCommitsEveryShownPage) {
    PutDefault();
    CMeetingSheet& s = Open(false);
    EXPECT_TRUE(s.page(0)->isLoaded());
    EXPECT_FALSE(s.page(1)->isLoaded());
    s.setCurrentIndex(1);
    EXPECT_TRUE(s.page(1)->isLoaded());
    s.Ok();
    // Being shown is enough for a page to be saved: the agenda had no file and no entries, and OK
    // creates the file of an empty list.
    EXPECT_EQ(ItemBytes(ItemKind::Agenda), std::string(4, '\0'));
}

TEST_F(SheetFlow, AChangedDateIsStoredToTheMinuteAnUntouchedOneAsItWas) {
    MeetingRecord r;
    // The 42 seconds are the point: the picker shows whole minutes, so an untouched date must not
    // be read back from it.
    r.date = OleDateTime::FromParts(2004, 3, 5, 9, 7, 42);
    Put(r);
    {
        CMeetingSheet& s = Open(false);
        s.Ok();
        EXPECT_EQ(host.store().Lookup(kId).date, r.date);
    }
    CMeetingSheet& s = Open(false);
    QDateTimeEdit* picker = s.detailPage()->dateEdit();
    EXPECT_EQ(picker->dateTime().time().second(), 0);
    // 9:07 plus two hours gives 11:07, and as the user has now changed the date, the seconds are
    // stored as 0 and no longer as 42.
    picker->setDateTime(picker->dateTime().addSecs(2 * 3600));
    s.Ok();
    const auto p = host.store().Lookup(kId).date.parts();
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (DateParts{2004, 3, 5, 11, 7, 0}));
}

TEST_F(SheetFlow, IconPickerMarksTheCurrentIconAndOnlyACommitStoresTheChoice) {
    PutDefault();
    CMeetingSheet& s = Open(false);
    // The handler has to be queued before ChooseIcon, which does not return until the picker is
    // closed.
    Then<CIconPickerDlg>([](CIconPickerDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Select Meeting Icon");
        EXPECT_EQ(d.list()->count(), 72);
        // The stored icon is the current row but not a selected one, so OK can tell an icon that
        // was picked from one that is only marked.
        EXPECT_EQ(d.list()->currentRow(), 40);
        EXPECT_TRUE(d.list()->selectedItems().isEmpty()) << "marked, not selected";
        d.accept();  // OK without a click keeps the icon
        return d.result();
    });
    s.detailPage()->ChooseIcon();
    EXPECT_EQ(s.detailPage()->iconIndex(), 40);
    Then<CIconPickerDlg>([](CIconPickerDlg& d) {
        d.list()->setCurrentRow(7);
        return int(QDialog::Rejected);
    });
    s.detailPage()->ChooseIcon();
    EXPECT_EQ(s.detailPage()->iconIndex(), 40) << "a cancelled picker changes nothing";
    Then<CIconPickerDlg>([](CIconPickerDlg& d) {
        d.list()->setCurrentRow(7);
        d.accept();
        return d.result();
    });
    s.detailPage()->ChooseIcon();
    EXPECT_EQ(s.detailPage()->iconIndex(), 7);
    // The picker's OK changes the page alone. The store still has 40, so cancelling the sheet
    // drops the choice of 7.
    EXPECT_EQ(host.store().Lookup(kId).iconIndex, 40);
    s.reject();
    EXPECT_EQ(host.store().Lookup(kId).iconIndex, 40);
    CMeetingSheet& again = Open(false);
    Then<CIconPickerDlg>([](CIconPickerDlg& d) {
        d.list()->setCurrentRow(7);
        d.accept();
        return d.result();
    });
    again.detailPage()->ChooseIcon();
    again.Ok();
    EXPECT_EQ(host.store().Lookup(kId).iconIndex, 7);
}

TEST_F(SheetFlow, AFailedWriteIsReportedAndTheSheetStaysOnThePage) {
    PutDefault();
    const QString agendaPath = QString::fromStdString(ItemFileName(host.dir(), ItemKind::Agenda, kId));
    // The tabbed round comes first, while the stored title is still the original one; its second
    // OK then saves "New".
    for (bool wizard : {false, true}) {
        SCOPED_TRACE(wizard ? "wizard" : "tabbed");
        host.failures.clear();
        CMeetingSheet& s = Open(wizard);
        // This first Next saves the detail page, so in the wizard round only the agenda is left to
        // fail below.
        if (wizard) s.Next();
        else s.setCurrentIndex(1);
        s.detailPage()->titleEdit()->setText("New");
        // A directory of that name stands where the file should go. The meeting file can still be
        // written, so the test sees whether OK saves one page without the other.
        ASSERT_TRUE(QDir().mkdir(agendaPath));  // the agenda file cannot be replaced
        if (wizard) s.Next();
        else s.Ok();
        EXPECT_NE(s.result(), QDialog::Accepted);
        EXPECT_EQ(s.currentIndex(), 1) << "the sheet shows the page that could not be saved";
        ASSERT_EQ(host.failures.size(), 1u);
        // Holds for the tabbed sheet only, because the wizard saves page by page and its detail
        // page was saved on the first step.
        if (!wizard) {
            EXPECT_EQ(host.store().Lookup(kId).title, "Caf\xE9 talk") << "OK writes all pages or none";
        }
        ASSERT_TRUE(QDir().rmdir(agendaPath));
        if (wizard) s.Next();
        else s.Ok();
        EXPECT_TRUE(ItemFileExists(ItemKind::Agenda)) << "the next try writes";
        // Clears the path, or the mkdir of the next round would fail.
        ASSERT_TRUE(QFile::remove(agendaPath));
    }
}

TEST_F(SheetFlow, AMeetingDeletedElsewhereIsNotBroughtBack) {
    PutDefault();
    CMeetingSheet& s = Open(false);
    // The agenda page is now loaded, so OK would write an agenda file for a meeting that no longer
    // exists if it did not look for the meeting first.
    s.setCurrentIndex(1);
    s.detailPage()->titleEdit()->setText("New");
    ASSERT_TRUE(QFile::remove(QString::fromStdString(host.dir() + "/meeting" + kId + ".mtg")));
    s.Ok();
    // The sheet closes, as there is nothing left to save to, but not as accepted.
    EXPECT_EQ(s.result(), QDialog::Rejected);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("deleted"));
    EXPECT_TRUE(MeetingBytes().empty());
    EXPECT_FALSE(ItemFileExists(ItemKind::Agenda));
}

TEST_F(SheetFlow, AMeetingChangedElsewhereIsOverwrittenOnlyWhenTheUserSaysSo) {
    PutDefault();
    CMeetingSheet& s = Open(false);
    s.detailPage()->venueEdit()->setText("Mine");
    // A second store on the same directory plays another program: it changes the file while the
    // sheet's own store still holds the old record.
    MeetingStore other([this] { return host.dir(); });
    MeetingRecord theirs = host.store().Lookup(kId);
    theirs.venue = "Theirs";
    ASSERT_TRUE(other.ModifyMeeting(theirs).ok);
    // Taken after the other store's write, so it is their version that must survive the answer No.
    const std::string changed = MeetingBytes();

    answer = MessageAnswer::No;
    s.Ok();
    EXPECT_NE(s.result(), QDialog::Accepted) << "the sheet stays open";
    EXPECT_EQ(MeetingBytes(), changed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("changed"));

    // The sheet stayed open with the typed venue, so a second OK with the answer Yes can still
    // save it.
    answer = MessageAnswer::Yes;
    s.Ok();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    std::string bytes = MeetingBytes();
    EXPECT_NE(bytes.find("Mine"), std::string::npos);
}

// Every file OK is about to write is compared with what its page loaded;
// a file OK leaves alone may change elsewhere without a question.
TEST_F(SheetFlow, AnItemFileChangedElsewhereIsOverwrittenOnlyWhenTheUserSaysSo) {
    PutDefault();
    MeetingStore other([this] { return host.dir(); });
    ASSERT_TRUE(other.WriteAgenda(kId, {AgendaItem{OleDateTime(), "first"}}).ok);
    {
        CMeetingSheet& s = Open(false);
        s.setCurrentIndex(1);
        ASSERT_TRUE(other.WriteTodos(kId, {TodoItem{"theirs", Low, 0}}).ok);  // a tab never opened
        s.Ok();
        EXPECT_EQ(s.result(), QDialog::Accepted);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(host.store().ReadTodos(kId).items.at(0).text, "theirs");
    }
    struct Case {
        const char* what;
        std::function<void()> elsewhere;
    };
    const Case cases[] = {
        {"an entry added",
         [&] { other.WriteAgenda(kId, {AgendaItem{OleDateTime(), "first"}, {OleDateTime(), "theirs"}}); }},
        {"a file created", [&] { other.WriteAttendees(kId, {"Theirs"}); }},
        {"a file removed",
         [&] { QFile::remove(QString::fromStdString(ItemFileName(host.dir(), ItemKind::Agenda, kId))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from one agenda entry and no attendee file, whatever the round before
        // left behind.
        ASSERT_TRUE(other.WriteAgenda(kId, {AgendaItem{OleDateTime(), "first"}}).ok);
        QFile::remove(QString::fromStdString(ItemFileName(host.dir(), ItemKind::Attendees, kId)));
        messages.clear();
        CMeetingSheet& s = Open(false);
        // Both tabs are shown so that OK has both item files to write, and the changed venue adds
        // the meeting file. The answer No must hold back all three.
        s.setCurrentIndex(1);
        s.setCurrentIndex(3);
        s.detailPage()->venueEdit()->setText("Mine");
        // Runs after the pages have loaded, so that what they remember differs from what is now on
        // disk.
        c.elsewhere();
        const std::string agenda = ItemBytes(ItemKind::Agenda), attendees = ItemBytes(ItemKind::Attendees);
        const std::string meeting = MeetingBytes();
        answer = MessageAnswer::No;
        s.Ok();
        EXPECT_NE(s.result(), QDialog::Accepted);
        // One question covers the whole save, however many files are about to be written.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].contains("changed"));
        EXPECT_EQ(ItemBytes(ItemKind::Agenda), agenda);
        EXPECT_EQ(ItemBytes(ItemKind::Attendees), attendees);
        EXPECT_EQ(MeetingBytes(), meeting) << "nothing is written when the answer is No";
        answer = MessageAnswer::Yes;
        s.Ok();
        EXPECT_EQ(s.result(), QDialog::Accepted);
        EXPECT_EQ(host.store().Lookup(kId).venue, "Mine");
        // One entry in each case: the one added elsewhere is overwritten, and the file that was
        // removed is written again.
        EXPECT_EQ(host.store().ReadAgenda(kId).items.size(), 1u) << "the sheet's list, as the user said";
    }
}

// A meeting kept in a file with another name is saved there, not refused
// as deleted.
TEST_F(SheetFlow, AMeetingFromAFileWithAnotherNameCanBeModified) {
    MeetingRecord r;
    r.id = kId;
    r.title = "Copied";
    // The name lacks the usual "meeting" plus id, so a path worked out from the id would not find
    // this file.
    QFile copy(QString::fromStdString(host.dir() + "/Copy of meeting.mtg"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    const std::string bytes = EncodeMeeting(r);
    copy.write(bytes.data(), static_cast<qint64>(bytes.size()));
    copy.close();
    // The file was written past the store, which has to read the directory to learn of the
    // meeting.
    host.store().LoadAll();
    CMeetingSheet& s = Open(false);
    s.detailPage()->venueEdit()->setText("Room 2");
    s.Ok();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.empty());
    // Reads the files again, so the checks see what was saved on disk and not the record in
    // memory.
    host.store().LoadAll();
    EXPECT_EQ(host.store().Lookup(kId).venue, "Room 2");
    EXPECT_EQ(host.store().map().size(), 1u);
}

TEST(WatermarkPanel, DropsTheWhiteMarginOnTheRight) {
    QImage image(40, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Only column 12 is not white, so the panel keeps columns 0 to 12, 13 pixels in all. The white
    // columns left of it stay.
    for (int y = 0; y < 10; ++y) image.setPixel(12, y, qRgb(10, 20, 30));
    EXPECT_EQ(WatermarkPanel(QPixmap::fromImage(image)).width(), 13);
}

}  // namespace
}  // namespace krx::test
