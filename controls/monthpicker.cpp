#include "controls/monthpicker.h"

#include <QCalendarWidget>

#include "controls/qtdate.h"

namespace krx {

CMonthPicker::CMonthPicker(QWidget* parent) : QDateTimeEdit(parent) {
    ShowWallClock(this);
    setDateTime(WallClockNow());
    setCalendarPopup(true);
    // A day chosen in the calendar that is the day already held changes
    // nothing, so no change is reported for it. Our handlers are connected
    // before the calendar is handed over, so they run before the edit takes
    // the new date: a different date is then still reported once, as a change.
    auto* calendar = new QCalendarWidget(this);
    connect(calendar, &QCalendarWidget::clicked, this, &CMonthPicker::choseInCalendar);
    connect(calendar, &QCalendarWidget::activated, this, &CMonthPicker::choseInCalendar);
    setCalendarWidget(calendar);
    setFixedWidth(kWidth);
    // The long day format ("September 30, 2026") has to fit the fixed width.
    QFont small = font();
    if (small.pointSizeF() > 8.0) small.setPointSizeF(8.0);
    setFont(small);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!programmatic_ && onUserChange) onUserChange();
    });
}

void CMonthPicker::choseInCalendar(const QDate& chosen) {
    if (chosen == date() && !programmatic_ && onUserChange) onUserChange();
}

OleDateTime CMonthPicker::value() const { return FromQDateTime(dateTime()); }

void CMonthPicker::setValue(const OleDateTime& date) {
    const QDateTime dt = ToQDateTime(date);
    if (!dt.isValid()) return;
    programmatic_ = true;
    setDateTime(dt);
    programmatic_ = false;
}

void CMonthPicker::SetFormat(const QString& format) {
    QString f = format;
    f.replace(QStringLiteral("tt"), QStringLiteral("AP"));
    // Changing the display format must not change the date the picker holds.
    const QDateTime keep = dateTime();
    programmatic_ = true;
    setDisplayFormat(f);
    setDateTime(keep);
    programmatic_ = false;
}

}  // namespace krx
