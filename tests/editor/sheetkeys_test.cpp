// Leaving the sheet and its date fields by keyboard: Escape and Cancel ask
// before typed or written changes are thrown away, Tab leaves every date
// field, a date that cannot be read is never stored, and the wizard's title
// says which step it shows.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "editor/agendapage.h"
#include "editor/attendeespage.h"
#include "editor/detailpage.h"
#include "editor/quicksheet.h"
#include "editor/todolist.h"
#include "editor/todopage.h"
#include "support/probes.h"
#include "tests/editor/sheet_fixture.h"

namespace krx::test {
namespace {

const QString kDiscard = QStringLiteral("Discard the changes to this meeting?");

// Key tests need an active window, because QApplication::focusWidget() is null while no window of
// the program has the focus.
void Activate(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

class SheetKeys : public SheetTest {
public:
    CMeetingSheet& Shown(bool wizard) {
        CMeetingSheet& s = Open(wizard);
        Activate(s);
        return s;
    }
    // The reply is queued before Add(), which runs the dialog before it returns. The sheet must
    // already be open.
    void AddAgendaEntry() {
        Then<CAgendaDlg>([](CAgendaDlg& d) {
            d.setText("Budget");
            d.accept();
            return d.result();
        });
        sheet->agendaPage()->Add();
    }
};

TEST_F(SheetKeys, EscapeAndCancelAskOnlyWhenSomethingWasTypedOrWritten) {
    struct Case {
        const char* what;
        bool wizard;
        std::function<void(SheetKeys&, CMeetingSheet&)> change;
        bool asks;
    };
    // Moving between pages is not a change in itself, so walking the wizard or switching tabs must
    // leave Escape silent. A name still sitting in the entry box does count, though it was never
    // added.
    const Case cases[] = {
        {"untouched wizard", true, [](SheetKeys&, CMeetingSheet&) {}, false},
        {"wizard walked with Next only", true, [](SheetKeys&, CMeetingSheet& s) { s.Next(); s.Next(); }, false},
        {"wizard with a written agenda", true,
         [](SheetKeys& t, CMeetingSheet& s) {
             s.Next();
             t.AddAgendaEntry();
             // Next leaves the agenda behind, so the question has to come although the page on
             // show was not touched.
             s.Next();
         },
         true},
        {"wizard with a typed title", true, [](SheetKeys&, CMeetingSheet& s) { s.detailPage()->titleEdit()->setText("x"); },
         true},
        {"untouched Modify", false, [](SheetKeys&, CMeetingSheet& s) { s.setCurrentIndex(2); }, false},
        {"Modify with a changed priority", false,
         [](SheetKeys&, CMeetingSheet& s) {
             s.setCurrentIndex(2);
             s.todoPage()->list()->ClickCell(0, 5);
         },
         true},
        {"Modify with a changed date", false,
         [](SheetKeys&, CMeetingSheet& s) {
             CWallClockEdit* date = s.detailPage()->dateEdit();
             date->setDateTime(date->dateTime().addSecs(3600));
         },
         true},
        {"Modify with a name typed, not added", false,
         [](SheetKeys&, CMeetingSheet& s) {
             s.setCurrentIndex(3);
             s.attendeesPage()->entryBox()->setText("Ann");
         },
         true},
    };
    PutDefault();
    ASSERT_TRUE(host.store().WriteTodos(kId, {TodoItem{"Call", 1, 0}}).ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        CMeetingSheet& s = Shown(c.wizard);
        c.change(*this, s);
        if (c.asks) {
            answer = MessageAnswer::No;
            // The key goes to whichever widget has the focus, as a real key press would, so a
            // field that swallowed Escape would fail here.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(messages, std::vector<QString>{kDiscard});
            EXPECT_TRUE(s.isVisible()) << "No goes back to the sheet";
            s.cancelButton()->click();
            EXPECT_TRUE(s.isVisible());
            answer = MessageAnswer::Yes;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // Three questions in all: Escape answered No, Cancel answered No, and Escape answered
            // Yes, which closes the sheet.
            EXPECT_EQ(messages.size(), 3u);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(messages.empty());
        }
        EXPECT_FALSE(s.isVisible());
        EXPECT_EQ(s.result(), QDialog::Rejected);
    }
}

TEST_F(SheetKeys, TheWizardsTitleNamesTheStep) {
    // An empty record is enough: the title depends on the step, not on the meeting's text.
    Put(MeetingRecord{});
    CMeetingSheet& s = Open(true);
    const char* titles[] = {"Meeting Detail", "Agenda", "Todo", "Attendees", "Minutes"};
    for (int step = 0; step < CMeetingSheet::kPageCount; ++step) {
        // Steps count from 0 in the code and from 1 in the title, so step 0 reads "Step 1 of 5:
        // Meeting Detail". A new page needs an entry in titles and another total here.
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Add Meeting \u2013 Step %1 of 5: %2").arg(step + 1).arg(titles[step]));
        s.Next();
    }
    // Open() destroys the wizard, so s must not be used from here on.
    EXPECT_EQ(Open(false).windowTitle(), "Modify Meeting");
}

TEST_F(SheetKeys, TabLeavesTheDateFieldOfEveryDialog) {
    PutDefault();
    CMeetingSheet& s = Shown(true);
    CMeetingDetailPage* detail = s.detailPage();
    detail->dateEdit()->setFocus(Qt::TabFocusReason);
    // A plain QDateTimeEdit uses Tab to step through its day, month and year sections first. One
    // press has to leave the field here.
    QTest::keyClick(detail->dateEdit(), Qt::Key_Tab);
    EXPECT_TRUE(detail->venueEdit()->hasFocus()) << "the venue comes after the date";
    detail->dateEdit()->setFocus(Qt::TabFocusReason);
    // Qt takes Tab with Shift as a step backwards, the same as Backtab.
    QTest::keyClick(detail->dateEdit(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(detail->referenceEdit()->hasFocus());

    CQuickSheet quick(host.store(), "Quickly Add a Meeting", {});
    Activate(quick);
    quick.page()->dateEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(quick.page()->dateEdit(), Qt::Key_Tab);
    EXPECT_TRUE(quick.page()->venueEdit()->hasFocus());

    CAgendaDlg agenda;
    Activate(agenda);
    agenda.timeEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(agenda.timeEdit(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(agenda.textEdit()->hasFocus());
}

TEST_F(SheetKeys, ADateThatCannotBeReadIsNeverStored) {
    PutDefault();
    // The file is compared byte for byte, so a rewrite with even a slightly different date would
    // show.
    const std::string before = MeetingBytes();
    for (const bool wizard : {true, false}) {
        CMeetingSheet& s = Shown(wizard);
        CWallClockEdit* date = s.detailPage()->dateEdit();
        date->setFocus(Qt::TabFocusReason);
        // With the old text selected, the typed words replace it instead of landing inside one
        // section.
        date->selectAll();
        QTest::keyClicks(date, "next tuesday");
        // The wizard tries to leave the page with Next and the Modify sheet with Ok. Both must
        // stay on page 0, mark the field and keep the text as typed.
        if (wizard) s.Next();
        else s.Ok();
        EXPECT_EQ(s.currentIndex(), 0) << wizard;
        EXPECT_TRUE(s.isVisible());
        EXPECT_TRUE(date->isMarked());
        EXPECT_EQ(date->shownText(), "next tuesday");
        EXPECT_EQ(MeetingBytes(), before);
        Snapshot(s.grab(), wizard ? "wizard-date-marked.png" : "modify-date-marked.png");
        // The unreadable text counts as a typed change, so reject() asks first; Yes lets the sheet
        // close before the next round opens another.
        answer = MessageAnswer::Yes;
        s.reject();
    }

    CQuickSheet quick(host.store(), "Quickly Add a Meeting", {});
    Activate(quick);
    quick.page()->dateEdit()->setFocus(Qt::TabFocusReason);
    // Selects everything through the keyboard this time, so the shortcut itself has to work in the
    // field.
    QTest::keyClick(quick.page()->dateEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(quick.page()->dateEdit(), "tomorrow");
    quick.accept();
    EXPECT_TRUE(quick.isVisible());
    EXPECT_TRUE(quick.addedId().empty()) << "quick add stores nothing either";
    EXPECT_TRUE(quick.page()->dateEdit()->isMarked());
}

}  // namespace
}  // namespace krx::test
