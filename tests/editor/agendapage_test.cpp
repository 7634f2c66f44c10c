// The agenda page, its entry dialog and the item-list drawing they share
// with the other lists.
#include <QDateTimeEdit>
#include <QApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTest>

#include "editor/agendalist.h"
#include "editor/agendapage.h"
#include "editor/detailpage.h"
#include "editor/infobox.h"
#include "editor/itemlistdraw.h"
#include "support/probes.h"
#include "tests/editor/sheet_fixture.h"

namespace krx::test {
namespace {

// Drives the agenda page inside an opened meeting sheet and checks the order of entries, the
// drawing and the bytes saved. Answer and Then set up what happens in the next CAgendaDlg, so they
// have to come before the Add or Mod that opens it. Questions and warnings collect in messages,
// and answer decides the reply. Ok on the sheet saves the list, which ItemBytes reads back from
// the file. The plain tests call the sorting, geometry and default-time functions without a sheet.
AgendaItem At(int day, int hour, int minute, const char* text) {
    return AgendaItem{OleDateTime::FromParts(2004, 1, day, hour, minute, 0), text};
}

std::vector<std::string> Texts(const std::vector<AgendaItem>& items) {
    std::vector<std::string> out;
    for (const AgendaItem& i : items) out.push_back(i.text);
    return out;
}

TEST(AgendaOrder, OnlyTheTimeOfDayCounts) {
    // The days are mixed on purpose: 9:10 on the 9th sorts before 9:30 on the 1st. The two entries
    // at 9:30 keep the order they came in.
    std::vector<AgendaItem> items = {At(3, 14, 5, "c"), At(1, 9, 30, "b"), At(9, 9, 10, "a"),
                                     At(2, 0, 0, "midnight"), At(1, 23, 59, "late"), At(5, 9, 30, "b2")};
    const std::vector<int> moved = SortAgendaByTime(items);
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"midnight", "a", "b", "b2", "c", "late"}));
    // Indexed by the old row, giving the new one: "c" went from row 0 to 4 and "midnight" from 3
    // to 0.
    EXPECT_EQ(moved, (std::vector<int>{4, 2, 1, 0, 5, 3}));
}

TEST(ItemListGeometry, RowsTextsAndSeparator) {
    const QRect row(0, 30, 100, 30);  // rows 30..59
    // The fill is 29 high and leaves the row's last pixel line, y = 59, to the separator.
    EXPECT_EQ(ItemRowFill(row), QRect(0, 30, 120, 29));
    EXPECT_EQ(ItemRowSeparator(row), QLine(0, 59, 149, 59));
    // Time and text each take half of the row's height. Both start at 34 and are 66 wide, so they
    // end at the row's right edge, 34 + 66 = 100.
    EXPECT_EQ(AgendaTimeRect(row), QRect(34, 30, 66, 15));
    EXPECT_EQ(AgendaTextRect(row), QRect(34, 45, 66, 15));
    EXPECT_EQ(ItemTextRect(row, 18).left(), 18);
    EXPECT_EQ(ItemRowAt(0, 30, 0, 2), 0);
    EXPECT_EQ(ItemRowAt(59, 30, 0, 2), 1);
    // 60 / 30 is row 2, but there are only two rows, so the answer is -1.
    EXPECT_EQ(ItemRowAt(60, 30, 0, 2), -1);
    EXPECT_EQ(ItemRowAt(5, 30, 30, 2), 1) << "scrolled by one row";
    // A \r\n pair becomes one blank, not two.
    EXPECT_EQ(OneLine("one\r\ntwo\nthree"), "one two three");
    // Odd rows are tinted and even ones white. The current row's black wins over the tint.
    EXPECT_EQ(ItemRowColours(1, false).background, kItemRowTint);
    EXPECT_EQ(ItemRowColours(2, false).background, QColor(Qt::white));
    EXPECT_EQ(ItemRowColours(1, true).background, QColor(Qt::black));
    EXPECT_EQ(ItemRowColours(1, true).text, QColor(Qt::white));
}

class AgendaPageTest : public SheetTest {
protected:
    // Opens a sheet on the default meeting with the agenda tab in front. Agenda bytes a test wants
    // loaded must be in place before this call.
    CAgendaPage& Page() {
        PutDefault();
        CMeetingSheet& s = Open(false);
        s.setCurrentIndex(1);
        return *s.agendaPage();
    }
    // Answers the next agenda dialog with a text and a time of day.
    void Answer(const QString& text, int hour, int minute) {
        // Captured by copy, since the handler runs after Answer has returned. The dialog's own day
        // is kept and only the time of day is replaced.
        Then<CAgendaDlg>([=](CAgendaDlg& d) {
            d.setText(text);
            QDateTime t = d.timeEdit()->dateTime();
            t.setTime(QTime(hour, minute));
            d.timeEdit()->setDateTime(t);
            d.accept();
            // Passes on what accept() led to, so a refused entry is not reported as accepted.
            return d.result();
        });
    }
};

TEST_F(AgendaPageTest, AddKeepsTimeOrderAndOkWritesIt) {
    CAgendaPage& page = Page();
    Answer("Close", 14, 5);
    page.Add();
    Answer("Open", 9, 10);
    page.Add();
    Answer("Line one\nline two", 9, 30);
    page.Add();
    // Added as 14:05, 9:10 and 9:30 but listed by time. The \n typed in the dialog has become
    // \r\n.
    EXPECT_EQ(Texts(page.list()->items()), (std::vector<std::string>{"Open", "Line one\r\nline two", "Close"}));
    EXPECT_EQ(page.list()->currentRow(), -1) << "adding makes no row current";
    sheet->Ok();
    const ItemList<AgendaItem> stored = DecodeAgenda(ItemBytes(ItemKind::Agenda));
    EXPECT_FALSE(stored.damaged);
    EXPECT_EQ(Texts(stored.items), Texts(page.list()->items()));
    EXPECT_EQ(stored.items[0].time.hour(), 9);
    EXPECT_EQ(stored.items[0].time.minute(), 10);
}

TEST_F(AgendaPageTest, ModAndDelActOnTheCurrentRowAndDelAsksFirst) {
    CAgendaPage& page = Page();
    Answer("A", 9, 0);
    page.Add();
    Answer("B", 10, 0);
    page.Add();
    // Without a current row both calls must return before any dialog or question, so no handler is
    // set up for them.
    page.Mod();
    page.Del();
    EXPECT_TRUE(messages.empty()) << "nothing current: nothing asked";

    page.list()->setCurrentRow(0);
    // Sent by hand in place of a mouse click, which is what brings the entry's text into the info
    // box.
    emit page.list()->rowClicked(0);
    EXPECT_EQ(page.infoBox()->toPlainText(), "A");
    Answer("A moved", 11, 0);
    page.Mod();
    // Moving A from 9:00 to 11:00 takes it past B at 10:00, so row 0 becomes row 1.
    EXPECT_EQ(Texts(page.list()->items()), (std::vector<std::string>{"B", "A moved"}));
    EXPECT_EQ(page.list()->currentRow(), 1) << "the current row follows its entry";
    EXPECT_EQ(page.infoBox()->toPlainText(), "A moved");

    // No must leave both rows in place. Yes then deletes the current row, the moved entry, and B
    // remains.
    answer = MessageAnswer::No;
    page.Del();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Delete the selected Meeting agenda?");
    EXPECT_EQ(page.list()->rowCount(), 2);
    answer = MessageAnswer::Yes;
    page.Del();
    EXPECT_EQ(Texts(page.list()->items()), (std::vector<std::string>{"B"}));
}

TEST_F(AgendaPageTest, ModCancelledAndUntouchedTextsKeepTheirBytes) {
    // An entry from an older file: Windows-1252 text, a date with seconds.
    ASSERT_TRUE(host.store().WriteAgenda(kId, {AgendaItem{OleDateTime::FromParts(2001, 5, 6, 8, 15, 33), "Caf\xE9"}}).ok);
    CAgendaPage& page = Page();
    page.list()->setCurrentRow(0);
    // The text is changed but the dialog is rejected, so the change must not reach the list.
    Then<CAgendaDlg>([](CAgendaDlg& d) {
        d.setText("changed");
        return int(QDialog::Rejected);
    });
    page.Mod();
    // Accepted with nothing touched. The dialog does not show the seconds, so an entry rebuilt
    // from its fields would lose the 33; the original entry has to be kept.
    Then<CAgendaDlg>([](CAgendaDlg& d) {
        d.accept();
        return d.result();
    });
    page.Mod();
    const std::string before = ItemBytes(ItemKind::Agenda);
    sheet->Ok();
    // Compares whole files, so the single Windows-1252 byte, the old date and the seconds must all
    // have survived.
    EXPECT_EQ(ItemBytes(ItemKind::Agenda), before);
}

TEST_F(AgendaPageTest, TheDialogRefusesAnEmptyTextButTakesABlank) {
    CAgendaDlg dlg;
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // One blank is enough, so the text is not trimmed before the check for emptiness.
    dlg.setText(" ");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.timeEdit()->displayFormat(), "hh:mm AP  dd MMM, yyyy");
    EXPECT_TRUE(dlg.timeEdit()->calendarPopup()) << "the day can be picked, as the meeting's";
    dlg.setTime(OleDateTime::FromParts(2026, 12, 30, 10, 0, 0));
    Snapshot(dlg.grab(), "agenda-dialog.png");
    const QFontMetrics metrics(dlg.timeEdit()->font());
    // Leaves 30 pixels of the field's width beyond the text itself.
    EXPECT_LT(metrics.horizontalAdvance(dlg.timeEdit()->shownText()) + 30, dlg.timeEdit()->width()) << "the whole text fits";
}

TEST(NewAgendaTime, StartsAtTheMeetingOrHalfAnHourAfterTheLatestEntry) {
    const OleDateTime meeting = OleDateTime::FromParts(2004, 1, 1, 14, 30, 49);
    // The meeting's 49 seconds are dropped. In the second case the latest entry, 15:00, is not the
    // last in the list, and half an hour later gives 15:30. In the last, 23:45 plus 30 minutes
    // would be the next day, so the time stays at 23:45.
    struct Case {
        std::vector<AgendaItem> agenda;
        DateParts expected;
    } cases[] = {
        {{}, {2004, 1, 1, 14, 30, 0}},
        {{At(1, 15, 0, "a"), At(1, 14, 30, "b")}, {2004, 1, 1, 15, 30, 0}},
        {{At(7, 9, 10, "another day")}, {2004, 1, 1, 9, 40, 0}},  // the meeting's day, whatever the entry's
        {{At(1, 23, 45, "late")}, {2004, 1, 1, 23, 45, 0}},       // never past midnight
    };
    for (const Case& c : cases) {
        const auto p = NewAgendaTime(meeting, c.agenda).parts();
        // parts() can come back empty, so this has to hold before it is dereferenced.
        ASSERT_TRUE(p);
        EXPECT_EQ(*p, c.expected) << c.agenda.size();
    }
}

TEST_F(AgendaPageTest, AddOpensAtTheMeetingAsShownOnTheDetailPage) {
    CAgendaPage& page = Page();  // the meeting is at 14:30 on 2004-01-01
    QDateTime opened;
    // Notes the time the dialog opened with and rejects it, so looking adds no entry. It is handed
    // to Then again before each Add.
    auto look = [&](CAgendaDlg& d) {
        opened = d.timeEdit()->dateTime();
        return int(QDialog::Rejected);
    };
    Then<CAgendaDlg>(look);
    page.Add();
    EXPECT_EQ(opened, QDateTime(QDate(2004, 1, 1), QTime(14, 30), Qt::UTC));
    Answer("First", 15, 0);
    page.Add();
    Then<CAgendaDlg>(look);
    page.Add();
    EXPECT_EQ(opened, QDateTime(QDate(2004, 1, 1), QTime(15, 30), Qt::UTC));
    // A date changed on the detail page and not yet saved counts.
    sheet->detailPage()->dateEdit()->setDateTime(QDateTime(QDate(2004, 2, 3), QTime(9, 0), Qt::UTC));
    // With the 15:00 entry still listed the proposal would be half an hour after it, so the list
    // is emptied to let the meeting's new time show.
    page.list()->setItems({});
    Then<CAgendaDlg>(look);
    page.Add();
    EXPECT_EQ(opened, QDateTime(QDate(2004, 2, 3), QTime(9, 0), Qt::UTC));
    EXPECT_TRUE(messages.empty());
}

TEST_F(AgendaPageTest, AnEntryOffTheMeetingsDayIsSavedOnlyWhenConfirmed) {
    CAgendaDlg dlg;
    dlg.setText("Travel");
    // Gives the dialog the day to compare with when it is accepted.
    dlg.setMeetingDay(OleDateTime::FromParts(2004, 1, 1, 14, 30, 0));
    dlg.setTime(OleDateTime::FromParts(2004, 1, 1, 10, 0, 0));
    // Changes only the day; the time stays 10:00, as the check of dlg.time() below relies on.
    dlg.timeEdit()->setDate(QDate(2004, 1, 2));  // picked in the calendar
    answer = MessageAnswer::No;
    dlg.accept();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This agenda item is on 1/2/04, the meeting on 1/1/04.\nSave it on 1/2/04?");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The same dialog is accepted again with the other reply, which shows that a No keeps what was
    // entered.
    answer = MessageAnswer::Yes;
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.time(), OleDateTime::FromParts(2004, 1, 2, 10, 0, 0));
    messages.clear();
    dlg.timeEdit()->setDate(QDate(2004, 1, 1));
    dlg.accept();
    EXPECT_TRUE(messages.empty()) << "the meeting's own day asks nothing";
}

TEST_F(AgendaPageTest, TimesTypedInTheDialogAreTakenAsTypedOrRefused) {
    CAgendaDlg dlg;
    dlg.setText("Open");
    dlg.setTime(OleDateTime::FromParts(2004, 1, 1, 14, 30, 0));
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // Key presses and focus need an active window, so the test stops here if the dialog does not
    // become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.timeEdit()->setFocus(Qt::TabFocusReason);
    // Typed over 2:30 PM. The day is not typed and stays as it was.
    QTest::keyClicks(dlg.timeEdit(), "10 00 A");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.time(), OleDateTime::FromParts(2004, 1, 1, 10, 0, 0)) << "A is AM, not PM";

    // The first round left the result at Accepted, and show() does not reset it. Without this the
    // check after the second accept() could not tell a refusal.
    dlg.setResult(QDialog::Rejected);
    dlg.show();
    dlg.timeEdit()->setFocus(Qt::TabFocusReason);
    // Selects the whole text, so the typed words replace the date as well as the time.
    dlg.timeEdit()->selectAll();
    QTest::keyClicks(dlg.timeEdit(), "ten-ish");
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.timeEdit()->isMarked());
    EXPECT_EQ(dlg.time(), OleDateTime::FromParts(2004, 1, 1, 10, 0, 0)) << "still what was last read";
    const QImage shot = Snapshot(dlg.grab(), "agenda-dialog-marked.png");
    // Trims the frame and the right-hand end of the field, so that only the text area is measured.
    const QRect field = dlg.timeEdit()->geometry().adjusted(3, 3, -30, -3);
    // More than half of the pixels must differ from white, which the letters alone would not
    // reach.
    EXPECT_GT(InkIn(shot, field, Rgb(255, 255, 255)), field.width() * field.height() / 2) << "the field is marked";
}

TEST_F(AgendaPageTest, ADamagedFileOpensInPartWithAMessageAndIsNotCutByAnUntouchedOk) {
    std::string bytes = EncodeAgenda({At(1, 9, 0, "kept"), At(1, 10, 0, "lost")});
    // Takes two bytes off the end, so the second entry is incomplete and the first still reads.
    bytes.resize(bytes.size() - 2);
    QFile f(QString::fromStdString(ItemFileName(host.dir(), ItemKind::Agenda, kId)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    CAgendaPage& page = Page();
    EXPECT_EQ(Texts(page.list()->items()), (std::vector<std::string>{"kept"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("agenda"));
    sheet->Ok();
    // The page holds only "kept", so writing its list back would drop the rest of the damaged
    // entry. An unchanged list must leave the file byte for byte as it was.
    EXPECT_EQ(ItemBytes(ItemKind::Agenda), bytes);
}

TEST_F(AgendaPageTest, RowsAreTintedByIndexAndTheCurrentRowIsInverted) {
    CAgendaPage& page = Page();
    // Rising hours make the order of adding the row order, so 8:00 is row 0 and 10:00 is row 2.
    for (int h : {8, 9, 10}) {
        Answer(QString("Item %1").arg(h), h, 0);
        page.Add();
    }
    page.list()->setCurrentRow(2);
    sheet->show();
    const QImage shot = Snapshot(page.list()->viewport()->grab(), "agenda-rows.png");
    const int h = page.list()->rowHeight();
    ASSERT_EQ(h, 30);
    const int x = shot.width() - 4;  // past the texts
    // A quarter of the way down each row, at y = 7, 37 and 67, well clear of the separators.
    EXPECT_EQ(Pixel(shot, x, h / 4), Rgb(255, 255, 255));
    EXPECT_EQ(Pixel(shot, x, h + h / 4), Rgb(214, 227, 206));
    EXPECT_EQ(Pixel(shot, x, 2 * h + h / 4), Rgb(0, 0, 0));
    // y = 29, the last pixel line of row 0, where ItemRowSeparator puts its line.
    EXPECT_EQ(Pixel(shot, x, h - 1), Rgb(132, 130, 132)) << "separator";
    // Covers y = 61 to 87, inside row 2, so the separator at 89 cannot be counted as text.
    const QRect currentText(kAgendaIndent, 2 * h + 1, 60, h - 3);
    EXPECT_GT(InkIn(shot, currentText, Rgb(0, 0, 0)), 20) << "white text on black";
    EXPECT_GT(InkIn(shot, QRect(2, 2, 28, 26), Rgb(255, 255, 255)), 20) << "the row picture";
}

}  // namespace
}  // namespace krx::test
