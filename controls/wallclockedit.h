#pragma once
// Date-time edits that show stored wall-clock values, and the typing rules
// every date and time field of the program shares.
#include <QDateTimeEdit>

namespace krx {

// Makes a date-time edit hold wall-clock values the way ToQDateTime gives
// them (call before setting its value), so no local zone rule shifts them.
inline void ShowWallClock(QDateTimeEdit* edit) { edit->setTimeSpec(Qt::UTC); }

// A date-time field that behaves like the other fields of a dialog:
// - Tab and Shift+Tab leave it (its parts are reached with the arrow keys,
//   by typing, or by typing a separator);
// - a letter that starts the AM/PM marker ("a", "p") sets it at once, and a
//   month shown by name also takes its number;
// - a click into a part selects that part, so typing replaces it;
// - with all of its text selected, typing replaces the whole text, which is
//   read when the field is left, Enter is pressed or ReadTyped is called;
// - a text that cannot be read is kept as typed and the field is marked;
//   the value stays what it was until the text is corrected.
class CWallClockEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit CWallClockEdit(QWidget* parent = nullptr);

    // Takes what the field shows as its value. False when it cannot be read:
    // the field is then marked and keeps the typed text.
    bool ReadTyped();
    // The field holds a text that could not be read.
    bool isMarked() const { return marked_; }
    // The text the field shows (also while the user types a whole date).
    QString shownText() const;

    // Opens the drop-down calendar with its right edge under the field's
    // right edge, weeks starting on Sunday like the calendar's grids.
    void SetUpCalendar();

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    bool TypeAmPm(QChar letter);
    bool TypeMonthDigit(QChar digit);
    void SetMonthAndMoveOn(int month);
    void TypeSeparator();
    void SelectSection(int index);
    void StartFreeText();
    void EndFreeText();
    void SetMarked(bool marked);

    // The text is the user's own, not the value's: the field's own section
    // handling is kept out of it until it is read.
    bool free_ = false;
    bool marked_ = false;
    // A month shown by name takes its number typed: "1" waits for a second digit.
    int pendingMonth_ = -1;
};

// The tool tip of a field whose text cannot be read.
inline constexpr const char* kUnreadableDateTip = "This date and time cannot be read: type it again, or pick it.";

}  // namespace krx
