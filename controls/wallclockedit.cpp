#include "controls/wallclockedit.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

#include "controls/typeddate.h"

namespace krx {
namespace {

// Moves the drop-down calendar so that its right edge is under the field's
// right edge (Qt lines up the left edges), kept on the screen.
class RightAlignedPopup : public QObject {
public:
    RightAlignedPopup(QDateTimeEdit* edit, QWidget* popup) : QObject(edit), edit_(edit) {
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* popup = static_cast<QWidget*>(watched);
            int x = edit_->mapToGlobal(QPoint(edit_->width(), 0)).x() - popup->width();
            if (const QScreen* screen = edit_->screen()) x = std::max(x, screen->availableGeometry().left());
            popup->move(x, popup->y());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDateTimeEdit* edit_;
};

bool IsTab(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}

}  // namespace

CWallClockEdit::CWallClockEdit(QWidget* parent) : QDateTimeEdit(parent) {
    ShowWallClock(this);
    lineEdit()->installEventFilter(this);
}

void CWallClockEdit::SetUpCalendar() {
    setCalendarPopup(true);
    calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    new RightAlignedPopup(this, calendarWidget()->window());
}

QString CWallClockEdit::shownText() const { return lineEdit()->text(); }

bool CWallClockEdit::ReadTyped() {
    const QString typed = lineEdit()->text();
    if (!free_) {
        QString copy = typed;
        int pos = 0;
        if (QDateTimeEdit::validate(copy, pos) == QValidator::Acceptable) {
            interpretText();
            SetMarked(false);
            return true;
        }
    }
    const std::optional<QDateTime> read = ReadTypedDateTime(typed, displayFormat(), dateTime(), locale());
    if (!read || *read < minimumDateTime() || *read > maximumDateTime()) {
        // The text stays as typed: changing it to something else would save
        // a value the user never saw.
        if (!free_) StartFreeText();
        SetMarked(true);
        return false;
    }
    EndFreeText();
    setDateTime(*read);
    lineEdit()->setText(textFromDateTime(dateTime()));
    SetMarked(false);
    return true;
}

void CWallClockEdit::StartFreeText() {
    free_ = true;
    // The date-time edit rewrites a text it cannot parse as the user types;
    // it hears nothing of the line's changes until the text is read.
    lineEdit()->blockSignals(true);
}

void CWallClockEdit::EndFreeText() {
    if (!free_) return;
    free_ = false;
    lineEdit()->blockSignals(false);
}

void CWallClockEdit::SetMarked(bool marked) {
    if (marked_ == marked) return;
    marked_ = marked;
    QPalette p = palette();
    if (marked) {
        p.setColor(QPalette::Base, QColor(255, 214, 214));
        setToolTip(QString::fromUtf8(kUnreadableDateTip));
    } else {
        p = QPalette();
        setToolTip(QString());
    }
    setPalette(p);
    lineEdit()->setPalette(p);
}

QValidator::State CWallClockEdit::validate(QString& input, int& pos) const {
    if (free_) return QValidator::Intermediate;  // anything may be typed; it is read at the end
    return QDateTimeEdit::validate(input, pos);
}

void CWallClockEdit::fixup(QString& input) const {
    if (!free_) QDateTimeEdit::fixup(input);
}

bool CWallClockEdit::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && IsTab(static_cast<QKeyEvent*>(event))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(!back);
        return true;
    }
    return QDateTimeEdit::event(event);
}

bool CWallClockEdit::focusNextPrevChild(bool next) {
    // The date-time edit would walk its own parts; Tab goes to the next field.
    return QWidget::focusNextPrevChild(next);
}

bool CWallClockEdit::TypeAmPm(QChar letter) {
    const QString typed(letter);
    const int section = currentSectionIndex();
    if (section < 0 || sectionAt(section) == MonthSection) return false;  // month names take letters
    bool pm = false;
    if (locale().pmText().startsWith(typed, Qt::CaseInsensitive)) pm = true;
    else if (!locale().amText().startsWith(typed, Qt::CaseInsensitive)) return false;
    int ampm = -1;
    for (int i = 0; i < sectionCount(); ++i)
        if (sectionAt(i) == AmPmSection) ampm = i;
    if (ampm < 0) return false;
    interpretText();  // digits typed into the current part count first
    const QTime t = time();
    setTime(QTime(t.hour() % 12 + (pm ? 12 : 0), t.minute(), t.second()));
    SelectSection(ampm);
    return true;
}

void CWallClockEdit::SelectSection(int index) {
    if (index < 0 || index >= sectionCount()) return;
    setCurrentSectionIndex(index);
    setSelectedSection(sectionAt(index));
}

bool CWallClockEdit::TypeMonthDigit(QChar digit) {
    if (currentSection() != MonthSection || !displayFormat().contains(QStringLiteral("MMM"))) return false;
    const int d = digit.digitValue();
    if (pendingMonth_ < 0 && d <= 1) {
        pendingMonth_ = d;  // 1 may become 10, 11 or 12
        return true;
    }
    const int month = pendingMonth_ >= 0 ? pendingMonth_ * 10 + d : d;
    pendingMonth_ = -1;
    if (month >= 1 && month <= 12) SetMonthAndMoveOn(month);
    return true;
}

void CWallClockEdit::SetMonthAndMoveOn(int month) {
    const QDate d = date();
    const int day = std::min(d.day(), QDate(d.year(), month, 1).daysInMonth());
    const int section = currentSectionIndex();
    setDate(QDate(d.year(), month, day));
    SelectSection(section + 1);
}

void CWallClockEdit::TypeSeparator() {
    const int section = currentSectionIndex();
    if (pendingMonth_ >= 0) {
        const int month = pendingMonth_;
        pendingMonth_ = -1;
        if (month >= 1) SetMonthAndMoveOn(month);
        return;
    }
    // A part still wholly selected has had nothing typed into it yet (the
    // field moved there by itself): the separator belongs to the part before.
    if (section < 0 || lineEdit()->selectedText() == sectionText(sectionAt(section))) return;
    interpretText();
    SelectSection(section + 1);
}

void CWallClockEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!ReadTyped()) return;  // refused: Enter does not close the dialog either
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        if ((free_ || marked_) && !ReadTyped()) return;
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const bool printable = text.size() == 1 && text.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable && !free_ && sectionCount() > 1 && !lineEdit()->selectedText().isEmpty() &&
        lineEdit()->selectedText() == lineEdit()->text()) {
        StartFreeText();
        lineEdit()->setText(text);
        return;
    }
    if (free_) {
        if (marked_) SetMarked(false);
        QCoreApplication::sendEvent(lineEdit(), event);
        return;
    }
    if (printable && text.at(0).isDigit() && TypeMonthDigit(text.at(0))) return;
    if (printable && !text.at(0).isLetterOrNumber()) {
        TypeSeparator();
        return;
    }
    pendingMonth_ = -1;
    if (printable && text.at(0).isLetter() && TypeAmPm(text.at(0))) return;
    QDateTimeEdit::keyPressEvent(event);
}

void CWallClockEdit::mousePressEvent(QMouseEvent* event) {
    if (free_) {
        // A click in a typed text places the cursor; a click on the arrow
        // reads the text first, so the calendar opens on it.
        if (!ReadTyped()) {
            QCoreApplication::sendEvent(lineEdit(), event);
            return;
        }
    }
    QDateTimeEdit::mousePressEvent(event);
}

bool CWallClockEdit::eventFilter(QObject* watched, QEvent* event) {
    // A click into a part selects it, so that typing replaces the part.
    // (The text's line gets the clicks, not the field.)
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !free_ &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lineEdit()->removeEventFilter(this);
        QCoreApplication::sendEvent(lineEdit(), event);
        lineEdit()->installEventFilter(this);
        const int section = currentSectionIndex();
        if (!lineEdit()->hasSelectedText() && section >= 0 && section < sectionCount())
            setSelectedSection(sectionAt(section));
        return true;
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

void CWallClockEdit::wheelEvent(QWheelEvent* event) {
    if (free_ && !ReadTyped()) return;
    QDateTimeEdit::wheelEvent(event);
}

void CWallClockEdit::focusInEvent(QFocusEvent* event) {
    if (!free_) {
        QDateTimeEdit::focusInEvent(event);
        return;
    }
    QCoreApplication::sendEvent(lineEdit(), event);
    lineEdit()->selectAll();
    QWidget::focusInEvent(event);
}

void CWallClockEdit::focusOutEvent(QFocusEvent* event) {
    // A half-typed part would otherwise be put back to the old value unseen.
    if (event->reason() != Qt::PopupFocusReason) ReadTyped();
    if (!free_) {
        QDateTimeEdit::focusOutEvent(event);
        return;
    }
    // Leaving the field keeps a text that could not be read as it is.
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
}

}  // namespace krx
