// The date and time fields: Tab leaves them, AM/PM and separators typed in
// order, whole dates typed over a selection, and texts that cannot be read.
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "controls/monthpicker.h"
#include "controls/typeddate.h"
#include "controls/wallclockedit.h"
#include "support/probes.h"

namespace krx {
namespace {

using test::Snapshot;

// What a typed text leaves out is taken from this value: "10:00 am" keeps 1 January 2004, and "15
// jan 2027" keeps 14:30. Being in UTC, it has no daylight-saving gap that could shift a result.
const QDateTime kBase(QDate(2004, 1, 1), QTime(14, 30), Qt::UTC);
const QString kDateTimeFormat = QStringLiteral("dd MMM, yyyy  hh:mm AP");

// The format decides the order of the parts, not their separators: "3 2 2005 9:15" is 3 February
// because dd stands before MMM. A 24-hour time is accepted without a marker (17:45), but 13:00 PM
// is refused. A year of two digits lands in this century, so 26 gives 2026. Text that is
// incomplete, ambiguous or left over gives no value at all, not a partly read one.
TEST(TypedDateTime, ReadsInTheFormatsOrder) {
    // A fixed locale keeps the month names and AM/PM markers the same on every machine.
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    struct Case {
        const char* typed;
        const char* format;
        QDateTime expected;  // invalid: cannot be read
    } cases[] = {
        {"10 00 A", "hh:mm AP", QDateTime(QDate(2004, 1, 1), QTime(10, 0), Qt::UTC)},
        {"10:00a", "hh:mm AP", QDateTime(QDate(2004, 1, 1), QTime(10, 0), Qt::UTC)},
        {"9.15 p", "hh:mm AP", QDateTime(QDate(2004, 1, 1), QTime(21, 15), Qt::UTC)},
        {"12:05 AM", "hh:mm AP", QDateTime(QDate(2004, 1, 1), QTime(0, 5), Qt::UTC)},
        {"12:05 pm", "hh:mm AP", QDateTime(QDate(2004, 1, 1), QTime(12, 5), Qt::UTC)},
        {"17:45", "hh:mm AP", QDateTime(QDate(2004, 1, 1), QTime(17, 45), Qt::UTC)},
        {"3 feb 2005 9:15 a", "dd MMM, yyyy  hh:mm AP", QDateTime(QDate(2005, 2, 3), QTime(9, 15), Qt::UTC)},
        {"29 Sept, 26  11:00 PM", "dd MMM, yyyy  hh:mm AP", QDateTime(QDate(2026, 9, 29), QTime(23, 0), Qt::UTC)},
        {"3 2 2005 9:15", "dd MMM, yyyy  hh:mm AP", QDateTime(QDate(2005, 2, 3), QTime(9, 15), Qt::UTC)},
        {"10:00 AM  Thu 15 Jan, 2004", "hh:mm AP  ddd dd MMM, yyyy",
         QDateTime(QDate(2004, 1, 15), QTime(10, 0), Qt::UTC)},
        {"10:00 am", "hh:mm AP  dd MMM, yyyy", QDateTime(QDate(2004, 1, 1), QTime(10, 0), Qt::UTC)},  // the day kept
        {"15 jan 2027", "dd MMM, yyyy  hh:mm AP", QDateTime(QDate(2027, 1, 15), QTime(14, 30), Qt::UTC)},
        {"15 jan", "dd MMM, yyyy  hh:mm AP", {}},  // a date without its year
        {"10 00 X", "hh:mm AP", {}},             // no such marker
        {"13:00 PM", "hh:mm AP", {}},            // a 12-hour clock has no 13
        {"10", "hh:mm AP", {}},                  // the minutes are missing
        {"10:00 AM 5", "hh:mm AP", {}},          // something left over
        {"25:00", "hh:mm AP", {}},
        {"31 feb 2005 9:15", "dd MMM, yyyy  hh:mm AP", {}},
        {"3 ju 2005 9:15", "dd MMM, yyyy  hh:mm AP", {}},  // June or July
        {"", "hh:mm AP", {}},
    };
    for (const Case& c : cases) {
        const auto read = ReadTypedDateTime(QString::fromUtf8(c.typed), QString::fromUtf8(c.format), kBase, en);
        if (c.expected.isValid()) {
            // Has to be fatal, since the next line dereferences the optional.
            ASSERT_TRUE(read.has_value()) << c.typed;
            EXPECT_EQ(*read, c.expected) << c.typed;
        } else {
            EXPECT_FALSE(read.has_value()) << c.typed;
        }
    }
}

// A field between two line edits in a shown, active window.
class FieldTest : public ::testing::Test {
protected:
    // The three children are created in the order Tab should visit them, because Qt's default
    // focus chain follows creation, not the layout. A widget has focus only in the active window,
    // so the fatal check at the end keeps a test body from running where every hasFocus() would
    // fail. The window owns the children.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        field = new CWallClockEdit(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(field);
        layout->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Gives the field its format and value before the focus, so that the focus arrives with the
    // text already in place. A case that ends with Tab leaves the focus elsewhere, so the next
    // call is a real focus change again.
    void Start(const QString& format, Qt::FocusReason reason = Qt::TabFocusReason) {
        field->setDisplayFormat(format);
        field->setDateTime(kBase);
        field->setFocus(reason);
    }
    // The line edit inside the field. Mouse clicks and selections have to be aimed at it, because
    // it covers the text and holds the selection.
    QLineEdit* Line() const { return field->findChild<QLineEdit*>(); }

    QWidget window;
    QLineEdit* before = nullptr;
    CWallClockEdit* field = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(FieldTest, TabAndShiftTabLeaveFromEveryPart) {
    Start(kDateTimeFormat);
    // A plain QDateTimeEdit uses Tab to step through its sections, so each part is made the
    // current one in turn, and Tab must leave from there in both directions.
    for (int part = 0; part < field->sectionCount(); ++part) {
        field->setFocus(Qt::OtherFocusReason);
        field->setCurrentSectionIndex(part);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus()) << "Tab from part " << part;
        field->setFocus(Qt::OtherFocusReason);
        field->setCurrentSectionIndex(part);
        QTest::keyClick(field, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_TRUE(before->hasFocus()) << "Shift+Tab from part " << part;
    }
    EXPECT_EQ(field->dateTime(), kBase) << "leaving changes nothing";
}

TEST_F(FieldTest, TypingInOrderWithSeparatorsAndAnAmPmLetter) {
    struct Case {
        const char* keys;
        QTime expected;
    } cases[] = {{"10 00 A", QTime(10, 0)}, {"10:00a", QTime(10, 0)}, {"9:15 p", QTime(21, 15)},
                 {"11 45 P", QTime(23, 45)}, {"1:5 a", QTime(1, 5)}};
    // A separator ends a part before it has both digits: "1:5 a" gives 1:05, and "9:15 p" gives
    // 21:15. Start resets the value to 14:30 each time, so no case can pass on what the one before
    // it left.
    for (const Case& c : cases) {
        Start(QStringLiteral("hh:mm AP"));
        QTest::keyClicks(field, QString::fromUtf8(c.keys));
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(field->time(), c.expected) << c.keys << " shown as " << field->text().toStdString();
        EXPECT_FALSE(field->isMarked()) << c.keys;
    }
    Start(QStringLiteral("hh:mm AP"));
    // No Tab follows here, so the completed marker must come from the typing itself and not from
    // leaving the field.
    QTest::keyClicks(field, "10 00 A");
    EXPECT_EQ(field->shownText(), "10:00 AM") << "the marker is completed as it is typed";
}

TEST_F(FieldTest, AWholeDateTypedInOrderAfterTabbingIn) {
    struct Case {
        const char* keys;
        QDateTime expected;
    } cases[] = {
        {"15 01 2027 10 00 a", QDateTime(QDate(2027, 1, 15), QTime(10, 0), Qt::UTC)},
        {"3 2 2005 9 15 p", QDateTime(QDate(2005, 2, 3), QTime(21, 15), Qt::UTC)},
        {"28 12 2026 11:30 a", QDateTime(QDate(2026, 12, 28), QTime(11, 30), Qt::UTC)},
        {"31 1 2026 8:05 p", QDateTime(QDate(2026, 1, 31), QTime(20, 5), Qt::UTC)},
        {"07 feb 2026 7:00 a", QDateTime(QDate(2026, 2, 7), QTime(7, 0), Qt::UTC)},
    };
    // Numbers fill the parts in the format's order, so "3 2 2005 9 15 p" becomes 3 February 2005,
    // 21:15, although the format shows the month as a name. Month names work in the same place, as
    // in "07 feb 2026".
    for (const Case& c : cases) {
        Start(kDateTimeFormat);
        QTest::keyClicks(field, QString::fromUtf8(c.keys));
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(field->dateTime(), c.expected) << c.keys << " shown as " << field->shownText().toStdString();
    }
}

TEST_F(FieldTest, SelectAllThenTypingTakesTheWholeTextAsTyped) {
    Start(kDateTimeFormat);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "3 feb 2005 9:15 a");
    EXPECT_EQ(field->shownText(), "3 feb 2005 9:15 a") << "nothing is rewritten while typing";
    // Return is what reads the free text; only then does it change to the display format.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->dateTime(), QDateTime(QDate(2005, 2, 3), QTime(9, 15), Qt::UTC));
    EXPECT_EQ(field->shownText(), "03 Feb, 2005  09:15 AM");
}

TEST_F(FieldTest, AClickIntoAPartSelectsItSoTypingReplacesIt) {
    Start(QStringLiteral("hh:mm AP"), Qt::MouseFocusReason);
    // The click lands between the two digits of the minutes ("02:3|0 PM").
    const int x = Line()->fontMetrics().horizontalAdvance(QStringLiteral("02:3")) + 3;
    QTest::mouseClick(Line(), Qt::LeftButton, Qt::NoModifier, QPoint(x, Line()->height() / 2));
    EXPECT_EQ(Line()->selectedText(), "30");
    QTest::keyClicks(field, "45");
    QTest::keyClick(field, Qt::Key_Tab);
    // Only the minutes were replaced: the hour is still the 2 PM of kBase.
    EXPECT_EQ(field->time(), QTime(14, 45));
}

TEST_F(FieldTest, AnUnreadableTextIsKeptAndMarkedNeverChanged) {
    Start(QStringLiteral("hh:mm AP"));
    // With everything selected, the typed letters are kept as free text and not matched against
    // the parts.
    field->selectAll();
    QTest::keyClicks(field, "half past ten");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_TRUE(field->isMarked());
    EXPECT_EQ(field->shownText(), "half past ten");
    EXPECT_EQ(field->dateTime(), kBase) << "the value is not changed behind the user's back";
    EXPECT_FALSE(field->ReadTyped());
    // The mark is also visible: the field's background differs from the application's.
    EXPECT_NE(field->palette().color(QPalette::Base), QPalette().color(QPalette::Base));

    // Enter in a marked field is refused (and does not reach the dialog).
    field->setFocus(Qt::TabFocusReason);
    // The event is built and sent by hand so that its accepted flag can be read afterwards. An
    // ignored key press would travel on to the parent widget, where a dialog could take Enter as
    // its default button.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(field->isMarked());

    // Corrected, it reads and the mark goes.
    Line()->selectAll();
    QTest::keyClicks(field, "10:30 pm");
    EXPECT_FALSE(field->isMarked()) << "typing again takes the mark away";
    EXPECT_TRUE(field->ReadTyped());
    EXPECT_FALSE(field->isMarked());
    EXPECT_EQ(field->time(), QTime(22, 30));
}

TEST(DropDownCalendar, StartsOnSundayLikeTheGridsWhateverTheLocale) {
    const QLocale before;
    // Set before the two widgets are created, so that both are built under a locale whose week
    // does not start on Sunday.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // weeks start on Monday there
    CWallClockEdit field;
    // The format needs date parts, since QDateTimeEdit offers a calendar widget only for a format
    // with a date and with calendarPopup on.
    field.setDisplayFormat(kDateTimeFormat);
    field.SetUpCalendar();
    CMonthPicker picker;
    // Restored before the first check, because a fatal failure returns at once and would leave
    // later tests with German as the default locale.
    QLocale::setDefault(before);
    ASSERT_TRUE(field.calendarPopup());
    EXPECT_EQ(field.calendarWidget()->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(picker.calendarWidget()->firstDayOfWeek(), Qt::Sunday) << "the toolbar's date picker";
    Snapshot(field.calendarWidget()->grab(), "date-calendar.png");
}

}  // namespace
}  // namespace krx
