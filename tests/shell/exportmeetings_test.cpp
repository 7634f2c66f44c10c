// Export Meetings (the dialog, the span it starts from, writing the book
// without leaving a partial file) and Send by E-mail (xdg-email's arguments
// and what the user is told when it is missing or fails).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "calendar/calendarpage.h"
#include "calendar/search/searchcontroller.h"
#include "calendar/search/searchservice.h"
#include "calendar/shared/displaymode.h"
#include "controls/meetingmenu.h"
#include "document/datetext.h"
#include "res/commandids.h"
#include "shell/exportbookdlg.h"
#include "shell/exportmeetings.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

// Checks meeting export from the inside out: first the span of days for each view mode, then the
// dialog's own state, then the whole command run through the main frame. Dialog and save prompts
// are answered by hooks the tests set (dialogExec and script.save), so these must be set before
// the action is triggered, and what the user would be told collects in messages. The frame tests
// share a store with three meetings and a frame built on first use. The mail tests add a small
// script in place of xdg-email and read back the arguments it was given.
TEST(ExportBookSpan, TheShownDaysOfEachMode) {
    struct Case {
        int mode;
        DateParts from, to;
    };
    // 11 February 2004 lies in a week from Sunday the 8th to Saturday the 14th, and the month has
    // 29 days because 2004 is a leap year. One date therefore gives a different answer for a day,
    // a week and a month.
    const OleDateTime wednesday = OleDateTime::FromParts(2004, 2, 11, 15, 0, 0);
    for (const Case& c : std::vector<Case>{
             {ModeDay, {2004, 2, 11}, {2004, 2, 11}},
             {ModeMeeting, {2004, 2, 11}, {2004, 2, 11}},
             {ModeWeek, {2004, 2, 8}, {2004, 2, 14}},
             {ModeMonth, {2004, 2, 1}, {2004, 2, 29}},
             {ModeAgenda, {2004, 2, 1}, {2004, 2, 29}},
         }) {
        const ShownSpan span = ShownSpanOf(c.mode, wednesday);
        EXPECT_EQ(span.from, c.from) << c.mode;
        EXPECT_EQ(span.to, c.to) << c.mode;
    }
    // A week may cross the year's end: 30 December 2004 is a Thursday, so its Saturday is 1
    // January 2005.
    EXPECT_EQ(ShownSpanOf(ModeWeek, OleDateTime::FromParts(2004, 12, 30)).to, (DateParts{2005, 1, 1}));
}

TEST(ExportBookDialogTest, ChoicesAndWhenExportIsOffered) {
    ExportBookDialog dialog(ModeMonth, OleDateTime::FromParts(2004, 2, 11, 9, 0, 0));
    // A picture of the dialog is written only when the environment names a folder for it; the
    // checks do not depend on it.
    if (std::getenv("KRX_SNAPSHOT_DIR")) dialog.grab().save(QString(std::getenv("KRX_SNAPSHOT_DIR")) + "/export-meetings.png");
    BookChoice c = dialog.choice();
    EXPECT_EQ(c.from, (DateParts{2004, 2, 1}));
    EXPECT_EQ(c.sections, kAllBookSections);
    EXPECT_EQ(c.format, BookFormat::Pdf);
    EXPECT_TRUE(dialog.pdfABox()->isEnabled());

    dialog.pdfABox()->setChecked(true);
    // Index 2 is Markdown, as the choice read back below shows. PDF/A is ticked first so that the
    // change of format has a tick to overrule.
    dialog.formatBox()->setCurrentIndex(2);
    EXPECT_FALSE(dialog.pdfABox()->isEnabled());
    EXPECT_EQ(dialog.choice().format, BookFormat::Markdown);
    EXPECT_FALSE(dialog.choice().pdfA);  // only a PDF can be PDF/A

    dialog.sectionBox(kBookNotes)->setChecked(false);
    // The sections are bits of one mask, so clearing one box must clear just its bit. The cast
    // makes the complement an unsigned value like the mask.
    EXPECT_EQ(dialog.choice().sections, kAllBookSections & ~unsigned(kBookNotes));
    for (const BookSectionName& n : BookSectionNames()) dialog.sectionBox(n.section)->setChecked(false);
    // A book without sections cannot be exported; ticking one of them is enough to offer the
    // button again.
    EXPECT_FALSE(dialog.exportButton()->isEnabled());
    dialog.sectionBox(kBookTodos)->setChecked(true);
    EXPECT_TRUE(dialog.exportButton()->isEnabled());

    // Changing a date chooses the range; one that ends before it starts is refused.
    dialog.toEdit()->setDate(QDate(2004, 1, 5));
    EXPECT_TRUE(dialog.rangeChoice()->isChecked());
    // The range now ends on 5 January 2004 while its start is still later, so export is withheld
    // until the start moves back to 20 December 2003.
    EXPECT_FALSE(dialog.exportButton()->isEnabled());
    dialog.fromEdit()->setDate(QDate(2003, 12, 20));
    EXPECT_TRUE(dialog.exportButton()->isEnabled());
    c = dialog.choice();
    EXPECT_EQ(c.from, (DateParts{2003, 12, 20}));
    EXPECT_EQ(c.to, (DateParts{2004, 1, 5}));
}

// The meetings are chosen so that the order of ids and the order of dates disagree: "Later" has
// the lower id but falls on 20 February, "Earlier" has the higher id and falls on the 3rd. A book
// sorted by id would fail the order checks. "March" lies one day past the end of February.
class ExportMeetingsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        for (auto [id, title, day] : {std::tuple{"2004020109000010", "Later", 20}, std::tuple{"2004020109000020", "Earlier", 3},
                                      std::tuple{"2004030109000030", "March", 1}}) {
            // Day 1 marks the one March meeting; the other days belong to February.
            MeetingRecord r = Meeting(title, 2004, day == 1 ? 3 : 2, day, 9, 0);
            r.id = id;
            ASSERT_TRUE(store->ModifyMeeting(r).ok);
        }
        store->LoadAll();
    }
    // Built on first use, after SetUp has filled the store, and kept for the rest of the test so
    // that each call reaches the same window.
    CMainFrame& Frame() {
        if (!frame) frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        return *frame;
    }
    // Finds a command in a menu of the menu bar by the number kept in the action's data. The title
    // must match with its ampersand, as in "&File"; null is returned when the menu or the command
    // is not there.
    QAction* MenuAction(const QString& menuTitle, int command) {
        for (QAction* top : Frame().menuBar()->actions())
            if (top->text() == menuTitle)
                for (QAction* a : top->menu()->actions())
                    if (a->data().toInt() == command) return a;
        return nullptr;
    }
    // A file that cannot be opened reads as empty text, so a missing book shows up as a failed
    // content check.
    QString Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    std::unique_ptr<MeetingStore> store;
    // Declared after the store, so it is destroyed first; the frame holds a plain pointer to the
    // store.
    std::unique_ptr<CMainFrame> frame;
    QTemporaryDir out;
};

TEST_F(ExportMeetingsTest, FileMenuExportsTheShownMonthInDateOrder) {
    QAction* action = MenuAction("&File", cmd::kExportMeetings);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8("Export &Meetings..."));
    Frame().calendar()->SwitchMode(ModeMonth);
    Frame().calendar()->SetDate(OleDateTime::FromParts(2004, 2, 11, 9, 0, 0));
    dialogExec = [](QDialog& d) {
        // The cast is to a reference, so a dialog of another type throws instead of being accepted
        // unnoticed.
        auto& dialog = dynamic_cast<ExportBookDialog&>(d);
        dialog.formatBox()->setCurrentIndex(2);  // Markdown
        dialog.sectionBox(kBookAttendees)->setChecked(false);
        return int(QDialog::Accepted);
    };
    QString offered;
    script.save = [&](const QString& start, const QString&, QString*) {
        offered = start;
        return out.filePath("book");  // the extension is added
    };
    action->trigger();
    // The name offered is built from the shown span and the chosen format: February 2004 in
    // Markdown gives "Minutes 2004-02-01 to 2004-02-29.md".
    EXPECT_TRUE(offered.endsWith("Minutes 2004-02-01 to 2004-02-29.md")) << offered.toStdString();
    const QString md = Read(out.filePath("book.md"));
    EXPECT_GT(md.indexOf("## Later"), md.indexOf("## Earlier"));
    // Needed beside the check above: a missing heading has index -1, and "Later" would then still
    // come after it.
    EXPECT_GE(md.indexOf("## Earlier"), 0);
    EXPECT_FALSE(md.contains("March"));
    EXPECT_FALSE(md.contains("### Attendees"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportMeetingsTest, ShownSearchResultsAreOfferedAndExportedInDateOrder) {
    // Two of the three meetings get the words searched for. "Earlier" is left without them and
    // must stay out of the book.
    for (const char* id : {"2004030109000030", "2004020109000010"}) {
        MeetingRecord r = store->Lookup(id);
        r.notes = "Quarterly R&D budget";
        ASSERT_TRUE(store->ModifyMeeting(r).ok);
    }
    Frame().show();
    // The index is waited for before searching, so that both changed meetings can be found.
    Frame().searchIndex()->WaitForBuild();
    Frame().searchField()->setText("r&d budget");
    Frame().search()->SearchNow();
    ASSERT_TRUE(Frame().search()->resultsShown());

    QString offeredChoice;
    dialogExec = [&](QDialog& d) {
        auto& dialog = dynamic_cast<ExportBookDialog&>(d);
        // Without search results on offer the dialog is cancelled, which leaves offeredChoice
        // empty and fails the comparison below instead of following a null pointer.
        if (!dialog.searchChoice()) return int(QDialog::Rejected);
        offeredChoice = dialog.searchChoice()->text();
        EXPECT_TRUE(dialog.searchChoice()->isChecked());  // the results, not the shown days
        EXPECT_FALSE(dialog.shownChoice()->isChecked());
        dialog.formatBox()->setCurrentIndex(2);            // Markdown
        return int(QDialog::Accepted);
    };
    QString offered;
    script.save = [&](const QString& start, const QString&, QString*) {
        offered = start;
        return out.filePath("found.md");
    };
    MenuAction("&File", cmd::kExportMeetings)->trigger();
    // The ampersand typed in the search is doubled in the label, because Qt reads a single one as
    // the mark of a shortcut key; on screen it appears as "r&d". The ampersand before "search" is
    // such a mark.
    EXPECT_EQ(offeredChoice, QString::fromUtf8("The &search results: 2 meetings for \u201cr&&d budget\u201d"));
    // Search results have no span of days to name, so the offered file is called "found".
    EXPECT_TRUE(offered.endsWith("Minutes found.md")) << offered.toStdString();
    const QString md = Read(out.filePath("found.md"));
    EXPECT_GE(md.indexOf("## Later"), 0) << md.toStdString();
    EXPECT_GT(md.indexOf("## March"), md.indexOf("## Later"));  // date order, not newest first
    EXPECT_FALSE(md.contains("Earlier"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportMeetingsTest, NoMeetingInTheSpanIsSaidAndNothingAsked) {
    Frame().calendar()->SwitchMode(ModeDay);
    Frame().calendar()->SetDate(OleDateTime::FromParts(2004, 2, 4, 9, 0, 0));
    dialogExec = [](QDialog&) { return int(QDialog::Accepted); };
    bool asked = false;
    // The comma expression records that the question was asked and answers with an empty path.
    script.save = [&](const QString&, const QString&, QString*) { return asked = true, QString(); };
    Frame().RunCommand(cmd::kExportMeetings);
    EXPECT_FALSE(asked);
    ASSERT_EQ(messages.size(), 1u);
    // Day mode on 4 February gives a span with the same day at both ends, and the meetings of that
    // month fall on the 3rd and the 20th.
    EXPECT_TRUE(messages[0].startsWith("No meeting falls from 2004-02-04 to 2004-02-04")) << messages[0].toStdString();
}

TEST_F(ExportMeetingsTest, CancelledOrFailedBookLeavesNoFile) {
    // February holds two meetings, so the book has something to write before it is stopped.
    MinutesBook book = BookOfDays(*store, {2004, 2, 1}, {2004, 2, 29}, {ShortDateUtf8, ShortTimeUtf8});
    const QString path = out.filePath("old.pdf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString error;
    for (BookFormat format : {BookFormat::Pdf, BookFormat::Html}) {
        // The callback lets the work go on while nothing is done and stops it once the count
        // reaches 1. Cancelling returns false with an empty error, which tells it apart from a
        // failure, and the earlier file keeps its content.
        EXPECT_FALSE(WriteBook(book, format, path, [](std::size_t done, std::size_t) { return done < 1; }, &error));
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(Read(path), "old");
    }
    // The folder "none" does not exist, so this is a real failure and must give a text. The empty
    // callback means that nobody follows the progress.
    EXPECT_FALSE(WriteBook(book, BookFormat::Html, out.filePath("none/x.html"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The listing covers all three attempts: neither a partial book nor the missing folder has
    // been left behind.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"old.pdf"});
}

// A stand-in for xdg-email on PATH that writes its arguments, one a line,
// and ends with `status`.
class MailTest : public ExportMeetingsTest {
protected:
    void SetUp() override {
        ExportMeetingsTest::SetUp();
        path = qgetenv("PATH");
        // PATH is replaced, not extended, so an xdg-email installed on the machine cannot be found
        // and no real mail program opens. Until StandIn is called there is none at all.
        qputenv("PATH", bin.path().toLocal8Bit());
    }
    void TearDown() override {
        // PATH belongs to the whole process, so it is put back for the tests that follow.
        qputenv("PATH", path);
        ExportMeetingsTest::TearDown();
    }
    void StandIn(int status) {
        QFile file(bin.filePath("xdg-email"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script must work with a PATH that holds nothing else: the shell is named by its full
        // path and printf is built into it. The first place marker becomes the file for the
        // arguments, the second the exit status.
        file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                         .arg(bin.filePath("args"))
                         .arg(status)
                         .toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The script ends each argument with a newline, so the last split part is empty and is
    // skipped. Before the script has run the list is empty.
    QStringList Arguments() { return Read(bin.filePath("args")).split('\n', Qt::SkipEmptyParts); }
    QTemporaryDir bin;
    QByteArray path;
};

TEST_F(MailTest, ComposerGetsTheSubjectAndThePdf) {
    StandIn(0);
    QMenu menu;
    FillMeetingMenu(&menu);
    const QList<QAction*> entries = menu.actions();
    // The command must be in the context menu as well as in the menu bar's Meeting menu.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](QAction* a) { return a->data().toInt() == cmd::kSendByEmail; }));
    ASSERT_NE(MenuAction("&Meeting", cmd::kSendByEmail), nullptr);

    Frame().SendMeetingById("2004020109000020");
    // The composer is a process of its own, so the arguments are waited for. Five are expected:
    // --utf8, --subject, the subject, --attach and the path.
    QTRY_COMPARE_WITH_TIMEOUT(Arguments().size(), 5, 10000);
    const QStringList args = Arguments();
    EXPECT_EQ(args.mid(0, 4), QStringList({"--utf8", "--subject",
                                           "Minutes: Earlier, " + ShortDateText(OleDateTime::FromParts(2004, 2, 3)),
                                           "--attach"}));
    EXPECT_TRUE(args[4].endsWith("/Earlier.pdf")) << args[4].toStdString();
    // The attachment must be a finished PDF, not just a name; its first bytes tell.
    EXPECT_TRUE(Read(args[4]).startsWith("%PDF-"));
    // Gives a late failure message time to arrive before the test says there was none.
    QTest::qWait(50);
    EXPECT_TRUE(messages.empty());
    // The PDF is still on disk after its path was handed over, so the test removes the folder made
    // for it.
    QDir(QFileInfo(args[4]).absolutePath()).removeRecursively();
}

TEST_F(MailTest, MissingOrFailingComposerIsSaid) {
    Frame().SendMeetingById("2004020109000020");
    // With nothing to start, the message is there as soon as the call returns, so no wait is
    // needed here.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("xdg-email")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("xdg-utils"));

    StandIn(3);
    Frame().SendMeetingById("2004020109000020");
    // This time the script starts and its exit status comes later, so the second message has to be
    // waited for.
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2u, 10000);
    EXPECT_TRUE(messages[1].startsWith("No mail program is set up")) << messages[1].toStdString();
    // The arguments are checked first because last() must not be called on an empty list.
    if (!Arguments().isEmpty()) QDir(QFileInfo(Arguments().last()).absolutePath()).removeRecursively();
}

}  // namespace
}  // namespace krx::test
