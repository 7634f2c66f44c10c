// The attendee and minutes pages, and a whole meeting entered through the
// wizard and read back in the tabbed sheet.
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "editor/agendalist.h"
#include "editor/agendapage.h"
#include "editor/attendeespage.h"
#include "editor/detailpage.h"
#include "editor/itemlistdraw.h"
#include "editor/minutespage.h"
#include "editor/sortheader.h"
#include "editor/stringlist.h"
#include "editor/todolist.h"
#include "editor/todopage.h"
#include "support/probes.h"
#include "tests/editor/sheet_fixture.h"

namespace krx::test {
namespace {

using Names = std::vector<std::string>;

// Puts the item file in place first and then opens the tabbed sheet on the wanted tab, because a
// page reads its file when it is first shown. The page references handed out belong to the sheet.
class ListPagesTest : public SheetTest {
protected:
    // With no names given, no attendee file is written here, so the page starts from whatever
    // PutDefault leaves.
    CAttendeesPage& Attendees(Names names = {}) {
        PutDefault();
        if (!names.empty()) {
            EXPECT_TRUE(host.store().WriteAttendees(kId, names).ok);
        }
        Open(false).setCurrentIndex(3);
        return *sheet->attendeesPage();
    }
    CKrxPage& Minutes(Names texts = {}) {
        PutDefault();
        if (!texts.empty()) {
            EXPECT_TRUE(host.store().WriteMinutes(kId, texts).ok);
        }
        Open(false).setCurrentIndex(4);
        return *sheet->minutesPage();
    }
    void AddName(CAttendeesPage& page, const QString& name) {
        page.entryBox()->setText(name);
        page.Add();
    }
    // Has to be called before the Add or Mod that opens the dialog, since that call does not
    // return until the dialog is answered. The text is captured by value because the handler runs
    // after this function has returned.
    void AnswerMinute(const QString& text) {
        Then<CMinuteDlg>([=](CMinuteDlg& d) {
            d.setText(text);
            d.accept();
            return d.result();
        });
    }
};

// A full list takes no more entries: the file would hold more than a
// reader takes. The user is told, and no entry dialog opens.
TEST_F(ListPagesTest, AFullListTakesNoMoreEntries) {
    PutDefault();
    // Exactly at the limit: the store still writes such a list, and one more entry is the first
    // that must be refused.
    const std::vector<std::string> full(kMaxItemEntries, "x");
    ASSERT_TRUE(host.store().WriteAttendees(kId, full).ok);
    ASSERT_TRUE(host.store().WriteMinutes(kId, full).ok);
    const std::vector<AgendaItem> fullAgenda(kMaxItemEntries, AgendaItem{OleDateTime(), "x"});
    ASSERT_TRUE(host.store().WriteAgenda(kId, fullAgenda).ok);
    ASSERT_TRUE(host.store().WriteTodos(kId, std::vector<TodoItem>(kMaxItemEntries, TodoItem{"x", Low, 0})).ok);
    CMeetingSheet& s = Open(false);
    // Each page has to be shown once to load its list; a page that is not loaded does not know
    // that it is full.
    for (int page = 1; page < CMeetingSheet::kPageCount; ++page) s.setCurrentIndex(page);
    s.attendeesPage()->entryBox()->setText("One more");
    s.attendeesPage()->Add();
    bool dialogOpened = false;
    // One handler for each of the three pages that ask through a dialog. The attendees page takes
    // its text from the entry box and opens none.
    dialogs.assign(3, [&](QDialog&) {
        dialogOpened = true;
        return int(QDialog::Rejected);
    });
    s.agendaPage()->Add();
    s.todoPage()->Add();
    s.minutesPage()->Add();
    EXPECT_FALSE(dialogOpened);
    // One message for each of the four Add calls, the attendees page included.
    ASSERT_EQ(messages.size(), 4u);
    for (const QString& m : messages) EXPECT_TRUE(m.contains("65,536")) << m.toStdString();
    EXPECT_EQ(s.attendeesPage()->list()->rowCount(), static_cast<int>(kMaxItemEntries));
    s.Ok();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_FALSE(host.store().ReadAttendees(kId).damaged);
}

TEST_F(ListPagesTest, AttendeesAddUpDownAndTheWrittenOrder) {
    CAttendeesPage& page = Attendees();
    sheet->show();
    AddName(page, "Ann");
    AddName(page, "Bob");
    AddName(page, "Cy");
    AddName(page, "");
    AddName(page, "   ");
    EXPECT_EQ(page.list()->texts(), (Names{"Ann", "Bob", "Cy", "   "})) << "Add checks the length only";
    EXPECT_EQ(page.list()->currentRow(), -1) << "adding makes no row current";
    EXPECT_TRUE(page.entryBox()->text().isEmpty());
    EXPECT_EQ(sheet->focusWidget(), page.entryBox());
    // Row 2 is Cy. Up swaps it with Bob in row 1, and the current row goes along with the name.
    page.list()->setCurrentRow(2);
    page.Up();
    EXPECT_EQ(page.list()->texts(), (Names{"Ann", "Cy", "Bob", "   "}));
    EXPECT_EQ(page.list()->currentRow(), 1) << "the moved name stays highlighted";
    // Up on the first row and Down on the last of the four must leave the order alone.
    page.list()->setCurrentRow(0);
    page.Up();
    page.list()->setCurrentRow(3);
    page.Down();
    EXPECT_EQ(page.list()->texts(), (Names{"Ann", "Cy", "Bob", "   "}));
    // Row 3 is still current, so Del takes the blank name, and the file then holds the other three
    // in the order shown.
    page.Del();
    EXPECT_EQ(messages.back(), "Delete the selected Meeting Attendee?");
    sheet->Ok();
    EXPECT_EQ(DecodeStrings(ItemBytes(ItemKind::Attendees)).items, (Names{"Ann", "Cy", "Bob"}));
}

TEST_F(ListPagesTest, EnterInTheEntryBoxAddsAndStaysOnThePage) {
    Put(MeetingRecord{});
    CMeetingSheet& s = Open(true);
    s.show();
    // Three steps lead from the detail page, index 0, to the attendees page, index 3.
    s.Next();
    s.Next();
    s.Next();
    CAttendeesPage& page = *s.attendeesPage();
    EXPECT_EQ(s.focusWidget(), page.entryBox()) << "the step opens in the entry box";
    QTest::keyClicks(page.entryBox(), "Ann");
    QTest::keyClick(page.entryBox(), Qt::Key_Return);
    EXPECT_EQ(page.list()->texts(), (Names{"Ann"}));
    // QDialog passes an unused Return on to its default button, so the entry box has to use up the
    // key for the wizard to stay on this step.
    EXPECT_EQ(s.currentIndex(), 3);
}

TEST_F(ListPagesTest, AnEditInPlaceKeepsBlanksButRefusesBlankOnlyNames) {
    CAttendeesPage& page = Attendees({"Ann", "Bo"});
    sheet->show();
    page.Mod();
    EXPECT_EQ(page.list()->editor(), nullptr) << "nothing current: nothing to edit";
    struct Case { QString typed; bool escape; std::string expected; };
    // The refused and the cancelled edits come first because each expects row 1 to be still "Bo";
    // only the last case changes it. Unlike Add, which takes a name of three blanks, an edit in
    // place refuses it, but blanks around a real name are kept.
    const Case cases[] = {{"   ", false, "Bo"}, {"", false, "Bo"}, {"Other", true, "Bo"}, {"  Bea ", false, "  Bea "}};
    for (const Case& c : cases) {
        page.list()->setCurrentRow(1);
        page.Mod();
        ASSERT_NE(page.list()->editor(), nullptr);
        page.list()->editor()->setText(c.typed);
        QTest::keyClick(page.list()->editor(), c.escape ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_EQ(page.list()->texts()[1], c.expected) << c.typed.toStdString();
    }
    page.list()->setCurrentRow(0);
    // The key goes to the list itself, so this checks its own way into the editor without the
    // page's Mod.
    QTest::keyClick(page.list(), Qt::Key_F2);
    ASSERT_NE(page.list()->editor(), nullptr) << "F2 edits too";
    page.list()->EndEdit(false);
}

TEST_F(ListPagesTest, MinutesAddModUpDownDel) {
    CKrxPage& page = Minutes();
    AnswerMinute("One");
    page.Add();
    // The dialog works with \n, while the list and the file hold \r\n, so the text is converted on
    // the way in and back again when Mod opens it.
    AnswerMinute("Two\nlines");
    page.Add();
    AnswerMinute("Three");
    page.Add();
    EXPECT_EQ(page.list()->texts(), (Names{"One", "Two\r\nlines", "Three"}));
    page.list()->setCurrentRow(1);
    page.Down();
    EXPECT_EQ(page.list()->texts(), (Names{"One", "Three", "Two\r\nlines"}));
    EXPECT_EQ(page.list()->currentRow(), 2);
    Then<CMinuteDlg>([](CMinuteDlg& d) {
        EXPECT_EQ(d.text(), "Two\nlines");
        d.setText("changed");
        // The handler has already changed the dialog's text, so the row stays as it was only if
        // Mod looks at the result before it takes the text.
        return int(QDialog::Rejected);
    });
    page.Mod();
    EXPECT_EQ(page.list()->texts()[2], "Two\r\nlines") << "Cancel changes nothing";
    // The same row is deleted twice, first with the answer No, which must leave all three rows,
    // then with Yes.
    answer = MessageAnswer::No;
    page.Del();
    EXPECT_EQ(messages.back(), "Delete the selected Meeting Minute?");
    EXPECT_EQ(page.list()->rowCount(), 3);
    answer = MessageAnswer::Yes;
    page.Del();
    EXPECT_EQ(page.list()->texts(), (Names{"One", "Three"}));

    // A dialog without text refuses OK, so an empty minute cannot get into the list this way.
    CMinuteDlg empty;
    empty.accept();
    EXPECT_NE(empty.result(), QDialog::Accepted);
    EXPECT_EQ(empty.windowTitle(), "Minute") << "the caption says what the dialog holds";
}

TEST_F(ListPagesTest, AMinuteOfTwoLinesIsDrawnOnOneLine) {
    CKrxPage& page = Minutes({"Two\r\nlines", "x"});
    sheet->show();
    const QImage shot = Snapshot(page.list()->viewport()->grab(), "minute-rows.png");
    const int h = page.list()->rowHeight();
    // The strip checked below is h - 3 pixels high, so a row of at least 16 leaves 13 or more to
    // find ink in.
    ASSERT_GE(h, 16);
    // The strip starts 40 pixels after the indent, past the short word "Two", so ink found there
    // has to come from "lines". If the line break were drawn as such, the strip would stay blank.
    EXPECT_GT(InkIn(shot, QRect(kMinuteIndent + 40, 1, 40, h - 3), Rgb(255, 255, 255)), 10) << "the second line follows";
    // The middle of the second row near its right edge, where the text "x" does not reach, so the
    // pixel shows the row's background.
    EXPECT_EQ(Pixel(shot, shot.width() - 3, h + h / 2), Rgb(214, 227, 206));
}

TEST_F(ListPagesTest, DamagedItemFilesOpenInPartAndAreNotCutByAnUntouchedOk) {
    struct Case { ItemKind kind; int tab; std::string bytes; };
    std::string attendees = EncodeStrings({"Ann", "Bo"});
    // Without its last byte the second entry is cut short, while the first can still be read.
    attendees.pop_back();
    std::string minutes = EncodeStrings({"One", "Two"});
    minutes.pop_back();
    std::string todos = EncodeTodos({{"One", 0, 0}, {"Two", 1, 0}});
    todos.pop_back();
    PutDefault();
    for (const Case& c : {Case{ItemKind::Attendees, 3, attendees}, Case{ItemKind::Minutes, 4, minutes},
                          Case{ItemKind::Todos, 2, todos}}) {
        // Written past the store, which would only produce whole files.
        QFile f(QString::fromStdString(ItemFileName(host.dir(), c.kind, kId)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
        f.close();
        messages.clear();
        CMeetingSheet& s = Open(false);
        s.setCurrentIndex(c.tab);
        // The files damaged in earlier rounds are still there, but their tabs are not opened in
        // this one, so just one message may come.
        EXPECT_EQ(messages.size(), 1u);
        s.Ok();
        // The page holds only the part it could read. Writing that back would lose the rest of the
        // file, so OK must leave an unchanged list alone.
        EXPECT_EQ(ItemBytes(c.kind), c.bytes);
    }
    EXPECT_EQ(sheet->todoPage()->list()->rowCount(), 1) << "what could be read is shown";
}

// The whole record of a meeting through the five steps, then the same in the
// tabbed sheet.
TEST_F(ListPagesTest, AFullWizardRunWritesEveryFileAndTheTabbedSheetShowsTheSame) {
    MeetingRecord blank;
    blank.date = OleDateTime::FromParts(2004, 3, 5, 9, 0, 0);
    Put(blank);
    CMeetingSheet& s = Open(true);
    s.detailPage()->titleEdit()->setText("Budget");
    s.Next();

    // Entered with the later time first, so that "Open" at 9:00 can only come out ahead of "Close"
    // at 14:00 if the agenda is sorted by time.
    for (auto [text, hour] : {std::pair{"Close", 14}, std::pair{"Open", 9}}) {
        // The values are copied into the lambda by name because C++17 does not let a lambda
        // capture structured bindings directly.
        Then<CAgendaDlg>([text = QString(text), hour = hour](CAgendaDlg& d) {
            d.setText(text);
            QDateTime t = d.timeEdit()->dateTime();
            // Only the time is replaced; the date stays the one the dialog came up with.
            t.setTime(QTime(hour, 0));
            d.timeEdit()->setDateTime(t);
            d.accept();
            return d.result();
        });
        s.agendaPage()->Add();
    }
    s.Next();
    for (auto [text, priority] : {std::pair{"Call", 0}, std::pair{"Book", 2}, std::pair{"Ask", 1}}) {
        Then<CTodoDlg>([text = QString(text), priority = priority](CTodoDlg& d) {
            d.setTodo(text, priority, 0);
            d.accept();
            return d.result();
        });
        s.todoPage()->Add();
    }
    // This order also goes into the file: Book, Ask, Call instead of the order by text, which
    // would be Ask, Book, Call.
    s.todoPage()->list()->header()->Click(0);  // Low first
    s.Next();
    // The literal is split before "berg" because b and e are hex digits and would otherwise be
    // read as part of the \x96 escape.
    for (const char* name : {"Ann", "\xC3\x85sa \xC3\x96" "berg"}) {
        s.attendeesPage()->entryBox()->setText(QString::fromUtf8(name));
        s.attendeesPage()->Add();
    }
    s.Next();
    AnswerMinute("Agreed\nin full");
    s.minutesPage()->Add();
    s.Finish();
    ASSERT_EQ(s.result(), QDialog::Accepted);

    EXPECT_EQ(host.store().Lookup(kId).title, "Budget");
    const std::string agenda = ItemBytes(ItemKind::Agenda);
    const ItemList<AgendaItem> readAgenda = DecodeAgenda(agenda);
    ASSERT_EQ(readAgenda.items.size(), 2u);
    EXPECT_EQ(readAgenda.items[0].text, "Open");
    // Encoding the decoded items again must give the same bytes, so the file holds nothing that
    // the reader passed over.
    EXPECT_EQ(agenda, EncodeAgenda(readAgenda.items));
    EXPECT_EQ(ItemBytes(ItemKind::Todos),
              EncodeTodos({TodoItem{"Book", Low, 0}, TodoItem{"Ask", Medium, 0}, TodoItem{"Call", High, 0}}));
    EXPECT_EQ(ItemBytes(ItemKind::Attendees), EncodeStrings({"Ann", "\xC3\x85sa \xC3\x96" "berg"}));
    EXPECT_EQ(ItemBytes(ItemKind::Minutes), EncodeStrings({"Agreed\r\nin full"}));

    CMeetingSheet& again = Open(false);
    // Loads every tab, so the OK below goes through all the pages and not just the first.
    for (int tab = 1; tab < CMeetingSheet::kPageCount; ++tab) again.setCurrentIndex(tab);
    EXPECT_EQ(again.agendaPage()->list()->items()[1].text, "Close");
    // The file starts with Book, so the sort chosen in the wizard lives on in the file but not in
    // the view of a newly opened sheet.
    EXPECT_EQ(again.todoPage()->list()->items()[0].text, "Ask") << "reopened: sorted by text again";
    EXPECT_EQ(again.attendeesPage()->list()->texts(), (Names{"Ann", "\xC3\x85sa \xC3\x96" "berg"}));
    EXPECT_EQ(again.minutesPage()->list()->texts(), (Names{"Agreed\r\nin full"}));
    const std::string attendees = ItemBytes(ItemKind::Attendees);
    again.Ok();
    EXPECT_EQ(ItemBytes(ItemKind::Attendees), attendees);
}

TEST_F(ListPagesTest, FinishWritesTheMinutesFileEvenWhenEmpty) {
    Put(MeetingRecord{});
    CMeetingSheet& s = Open(true);
    // Next saves the page being left, so after four steps the pages 0 to 3 are saved and the
    // minutes page is only shown.
    for (int i = 0; i < 4; ++i) s.Next();
    EXPECT_FALSE(ItemFileExists(ItemKind::Minutes));
    s.Back();
    s.Next();
    EXPECT_FALSE(ItemFileExists(ItemKind::Minutes)) << "Back writes nothing";
    // The last page has no Next, so Finish has to save it. An empty list becomes a file of four
    // zero bytes, not a missing file.
    s.Finish();
    EXPECT_EQ(ItemBytes(ItemKind::Minutes), std::string(4, '\0'));
}

}  // namespace
}  // namespace krx::test
