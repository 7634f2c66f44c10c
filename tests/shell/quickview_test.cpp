// The Quick View pane inside the frame: shortcuts across restarts, removing
// them, a shortcut whose meeting vanished, quick add, and Export Meeting.
#include <QCoreApplication>
#include <QFile>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <memory>

#include "calendar/calendarpage.h"
#include "calendar/shared/displaymode.h"
#include "editor/quicksheet.h"
#include "panes/rightlistview.h"
#include "res/commandids.h"
#include "shell/exportmeeting.h"
#include "shell_fixture.h"
#include "tests/support/probes.h"

namespace krx::test {
namespace {

// Runs the Quick View pane inside a real frame and checks its entries, the map behind them and the
// files that exports write. Tests put meetings in the folder, act through ActivateEntry or the
// context menu, and call Restart to see what survives in the folder and settings. Entries are
// addressed by index: three fixed ones come first, the export entry takes index 3 while a report
// is shown, and the shortcuts follow. The export tests build on the same fixture with a report
// already open and a scripted save dialog.
class QuickViewTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
    }
    // The frame is built at the first call, so a test can put its meetings in the folder before
    // the frame starts. After Restart the next call builds the new one.
    CMainFrame& Frame() {
        if (!frame) frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        return *frame;
    }
    // Closes the program and starts it again on the same folder and settings.
    void Restart() {
        // The frame goes first because it was built with a pointer to the store that the next line
        // replaces.
        frame.reset();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
    }
    CRightListView& Pane() { return *Frame().quickViewPane(); }
    // Starts at the pane's own first shortcut index, so the result is the same list whether or not
    // the export entry is shown.
    std::vector<std::string> ShortcutIds() {
        std::vector<std::string> ids;
        for (int i = Pane().firstShortcutIndex(); i < Pane().count(); ++i) ids.push_back(Pane().entries().at(i).id);
        return ids;
    }
    // Asks the frame's map for its order instead of working it out here, so the tests do not
    // depend on how the map arranges its keys.
    std::vector<std::string> MapOrder() {
        std::vector<std::string> ids;
        Frame().quickViewMap().forEach([&](std::string_view id, const MeetingRecord&) { ids.emplace_back(id); });
        return ids;
    }
    // The scripted menu picks Remove at once. The question that follows is answered by the
    // fixture's answer, which the caller sets beforehand.
    void RemoveShortcutAt(int index) {
        script.menu = [](QPoint) { return cmd::kRemoveShortcut; };
        Pane().ContextMenuAt(index, QPoint());
    }

    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(QuickViewTest, ShortcutsComeBackInMapOrderAndRemoveIsKept) {
    // Added out of time order, 11, 09, 10, 08, so that the order of adding can be told from the
    // map's. The two digits at position 8 also become the title, as in "Meeting 11".
    const std::vector<std::string> added = {"2004010111000010", "2004010109000010", "2004010110000010",
                                            "2004010108000010"};
    for (const std::string& id : added) Put(id, "Meeting " + id.substr(8, 2));
    for (const std::string& id : added) Frame().AddToQuickView(id);
    EXPECT_EQ(ShortcutIds(), added);  // appended as added...
    Restart();
    const std::vector<std::string> order = MapOrder();
    EXPECT_EQ(ShortcutIds(), order);  // ...and back in the map's order
    // If both orders were the same, the check after the restart would prove nothing.
    EXPECT_NE(order, added);

    answer = MessageAnswer::No;
    RemoveShortcutAt(Pane().firstShortcutIndex() + 1);
    EXPECT_EQ(ShortcutIds(), order);
    answer = MessageAnswer::Yes;
    RemoveShortcutAt(Pane().firstShortcutIndex() + 1);
    std::vector<std::string> left = order;
    // The entry removed was the second shortcut, first index plus one, so the second id goes from
    // the expected list too.
    left.erase(left.begin() + 1);
    EXPECT_EQ(ShortcutIds(), left);
    // The map is built again from the stored list, so its order is the
    // map's own once more, not necessarily the one before.
    Restart();
    std::vector<std::string> back = ShortcutIds();
    EXPECT_EQ(back, MapOrder());
    // No report is open, so index 3 is the first shortcut. Its caption must be the title of that
    // very meeting, made from the same two digits of the id.
    EXPECT_EQ(Pane().entries().at(3).text, QString::fromStdString("Meeting " + back[0].substr(8, 2)));
    // Both lists are sorted because only the set of ids has to survive; the order was checked
    // against the map above.
    std::sort(back.begin(), back.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(back, left);
}

TEST_F(QuickViewTest, AShortcutWhoseMeetingVanishedIsBlankOpensItsIdAndIsRemovable) {
    const std::string id = Put("2004010109000010", "Budget");
    Frame().AddToQuickView(id);
    Restart();
    // The frame is closed at this point, so nothing running sees the file go; the next start has
    // only the stored id.
    QFile::remove(QString::fromStdString(FilePath(id)));
    Restart();
    ASSERT_EQ(ShortcutIds(), std::vector<std::string>{id});
    EXPECT_EQ(Pane().entries().at(3).text, "");
    EXPECT_EQ(Pane().entries().pictureOf(3), 4);
    // The id alone is enough to open the report page, although no meeting stands behind it.
    Pane().ActivateEntry(3);
    EXPECT_EQ(Frame().calendar()->currentMode(), ModeMeeting);
    EXPECT_EQ(Frame().calendar()->viewedMeetingId(), id);
    RemoveShortcutAt(4);  // the export entry stands at 3 now
    EXPECT_TRUE(Frame().quickViewMap().empty());
    // The three fixed entries and the export entry, which stays because the report is still open.
    EXPECT_EQ(Pane().count(), 4);
}

TEST_F(QuickViewTest, QuickAddFromThePaneDuringAReportShowsTheNewMonthInTheAgenda) {
    const std::string id = Put("2004010109000010", "Budget");
    Frame().ViewMeeting(id);
    // Fills in the sheet and accepts it. The cast to a reference throws if another dialog is
    // opened, so a wrong command cannot pass unnoticed.
    dialogExec = [](QDialog& d) {
        auto& sheet = dynamic_cast<CQuickSheet&>(d);
        sheet.page()->titleEdit()->setText("Planning");
        sheet.page()->dateEdit()->setDateTime(QDateTime(QDate(2005, 6, 7), QTime(10, 0), Qt::UTC));
        return int(QDialog::Accepted);
    };
    // Entry 0 is quick add. Accepting a meeting in June 2005 has to move the calendar there from
    // the report of a 2004 meeting.
    Pane().ActivateEntry(0);
    EXPECT_EQ(Frame().calendar()->currentMode(), ModeAgenda);
    EXPECT_EQ(Frame().calendar()->currentDate().year(), 2005);
    EXPECT_EQ(Frame().calendar()->currentDate().month(), 6);
    EXPECT_FALSE(Pane().exportShown());
}

TEST(ExportTargetRules, TheNameOrTheChosenFilterDecidesTheFormat) {
    const QString pdf = ExportFilterOf(ExportFormat::Pdf), html = ExportFilterOf(ExportFormat::Html),
                  ics = ExportFilterOf(ExportFormat::ICalendar);
    // The offered field is the format whose extension the dialog's start name carried. The changed
    // field tells that the path is no longer the one chosen, so a question about replacing a file
    // has to be asked for the new name.
    struct Case {
        QString chosen, filter;
        ExportFormat offered;
        QString path;
        ExportFormat format;
        bool changed;
    };
    // An extension that is not a known format stays part of the name: "m.v2" becomes "m.v2.ics".
    // One that belongs to the offered format counts as left alone, so the filter may replace it:
    // in the last row .htm belongs to the offered HTML, and the PDF filter makes it "m.pdf".
    const std::vector<Case> cases = {
        {"/d/m.pdf", pdf, ExportFormat::Pdf, "/d/m.pdf", ExportFormat::Pdf, false},
        {"/d/m", html, ExportFormat::Pdf, "/d/m.html", ExportFormat::Html, true},
        {"/d/m.v2", ics, ExportFormat::Pdf, "/d/m.v2.ics", ExportFormat::ICalendar, true},
        // The offered name left as it was, another filter chosen: the filter's extension.
        {"/d/m.pdf", html, ExportFormat::Pdf, "/d/m.html", ExportFormat::Html, true},
        // An extension typed by the user decides, whatever the filter.
        {"/d/m.ics", pdf, ExportFormat::Pdf, "/d/m.ics", ExportFormat::ICalendar, false},
        {"/d/M.HTM", pdf, ExportFormat::Pdf, "/d/M.HTM", ExportFormat::Html, false},
        {"/d/m.htm", pdf, ExportFormat::Html, "/d/m.pdf", ExportFormat::Pdf, true},
    };
    for (const Case& c : cases) {
        const ExportTarget t = ExportTargetFor(c.chosen, c.filter, c.offered);
        EXPECT_EQ(t.path, c.path) << c.chosen.toStdString();
        EXPECT_EQ(t.format, c.format) << c.chosen.toStdString();
        EXPECT_EQ(t.extensionChanged, c.changed) << c.chosen.toStdString();
    }
}

// Opens a report so that the export entry stands at index 3, and answers the save dialog from
// choosePath and chooseFilter. What the dialog was offered is kept in starts and preselected, one
// entry for each time it opened.
class ExportFlowTest : public QuickViewTest {
protected:
    void SetUp() override {
        QuickViewTest::SetUp();
        // The colon and the slash in the title are there for the file name offered later, which
        // cannot hold them as they are.
        id = Put("2004010109000010", "Budget: Q1/Q2 review");
        ASSERT_TRUE(store->WriteAttendees(id, {"Ana Lima"}).ok);
        Frame().ViewMeeting(id);
        ASSERT_TRUE(Pane().exportShown());
        script.save = [this](const QString& start, const QString& filters, QString* filter) {
            starts.push_back(start);
            // Noted before the filter is overwritten, as the same pointer brings the preselection
            // in and takes the choice out.
            preselected.push_back(*filter);
            EXPECT_EQ(filters, ExportFilters());
            if (!chooseFilter.isEmpty()) *filter = chooseFilter;
            return choosePath;
        };
    }
    // A file that is missing gives empty bytes, so the checks for its content fail by themselves.
    QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::string id;
    QTemporaryDir target;
    QString choosePath, chooseFilter;
    std::vector<QString> starts, preselected;
};

TEST_F(ExportFlowTest, TheChosenFormatIsWrittenAndTheFolderRemembered) {
    choosePath = target.filePath("budget");  // no extension: the filter's is added
    chooseFilter = ExportFilterOf(ExportFormat::Html);
    Pane().ActivateEntry(3);
    ASSERT_EQ(starts.size(), 1u);
    // No folder is remembered yet, so the home folder is offered, with PDF as the format. The
    // colon and the slash of the title each become an underscore.
    EXPECT_EQ(starts[0], QDir::home().filePath("Budget_ Q1_Q2 review.pdf"));
    EXPECT_EQ(preselected[0], ExportFilterOf(ExportFormat::Pdf));
    EXPECT_TRUE(Read(target.filePath("budget.html")).contains("<h1>"));
    EXPECT_TRUE(Read(target.filePath("budget.html")).contains("Ana Lima"));  // the lists too
    EXPECT_TRUE(messages.empty());

    choosePath = target.filePath("budget.ics");  // an extension of its own decides the format
    chooseFilter.clear();
    Pane().ActivateEntry(3);
    // The second dialog starts from the first export: its folder, and HTML as both the extension
    // and the filter.
    EXPECT_EQ(starts[1], target.filePath("Budget_ Q1_Q2 review.html"));
    EXPECT_EQ(preselected[1], ExportFilterOf(ExportFormat::Html));
    EXPECT_TRUE(Read(target.filePath("budget.ics")).startsWith("BEGIN:VCALENDAR"));
    EXPECT_TRUE(Read(target.filePath("budget.ics")).contains("\r\nX-KESTRIX-ATTENDEE:Ana Lima\r\n"));

    choosePath.clear();  // cancelled
    Pane().ActivateEntry(3);
    // The list has just the two earlier exports, so cancelling wrote nothing.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList({"budget.html", "budget.ics"}));
}

TEST_F(ExportFlowTest, AddingTheExtensionAsksBeforeReplacingAFile) {
    {
        // The inner block closes the file, so "old" is on disk before the export looks for it.
        QFile old(target.filePath("budget.pdf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // The dialog returns "budget", and the PDF filter turns it into "budget.pdf", a name the
    // dialog never asked about. The program has to ask for itself: No keeps the old bytes, Yes
    // replaces them.
    choosePath = target.filePath("budget");
    answer = MessageAnswer::No;
    Pane().ActivateEntry(3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("already exists"));
    EXPECT_EQ(Read(target.filePath("budget.pdf")), "old");
    answer = MessageAnswer::Yes;
    Pane().ActivateEntry(3);
    EXPECT_TRUE(Read(target.filePath("budget.pdf")).startsWith("%PDF-"));
}

TEST_F(ExportFlowTest, FailuresAreToldAndLeaveNoFile) {
    // The folder "missing" does not exist, so the file cannot be created there.
    choosePath = target.filePath("missing/budget.pdf");
    Pane().ActivateEntry(3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("could not be exported")) << messages[0].toStdString();
    // Hidden entries and folders count too, so neither a half-written file nor a newly made
    // "missing" folder may be left.
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // The meeting went away before the export was asked for.
    ASSERT_TRUE(store->DeleteMeeting(id).ok);
    Pane().ActivateEntry(3);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].contains("no longer")) << messages[1].toStdString();
    EXPECT_EQ(starts.size(), 1u);  // no save dialog for it
}

// The whole window while a report is shown, with the export entry and a
// shortcut in the Quick View pane.
TEST_F(QuickViewTest, SnapshotOfTheReportWithTheExportEntry) {
    const std::string id = Put("2004010109000010", "Quarterly budget review");
    ASSERT_TRUE(WriteAttendees(workingDirectory, id, {"Ann", "Bob"}).ok);
    Frame().AddToQuickView(id);
    Frame().resize(1280, 800);
    Frame().show();
    Frame().ViewMeeting(id);
    QCoreApplication::processEvents();
    const QImage shot = Snapshot(Frame().grab(), "frame-report.png");
    // The layout counts from the pane's viewport, while the picture is of the whole frame, so the
    // rectangles are shifted by this origin.
    const QPoint origin = Pane().viewport()->mapTo(&Frame(), QPoint(0, 0));
    const int width = Pane().viewport()->width();
    const QRgb white = Rgb(255, 255, 255);
    for (int entry : {3, 4}) {  // "Export Meeting" and the shortcut, each with picture and caption
        const rightpane::EntryLayout l = rightpane::LayoutEntry(entry, 0, width);
        EXPECT_GT(InkIn(shot, QRect(l.picture, QSize(32, 30)).translated(origin), white), 30) << entry;
        EXPECT_GT(InkIn(shot, l.caption.translated(origin), white), 20) << entry;
    }
}

}  // namespace
}  // namespace krx::test
