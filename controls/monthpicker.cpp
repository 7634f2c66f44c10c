#include "controls/monthpicker.h"

#include <QCalendarWidget>
#include <QEvent>

#include "controls/qtdate.h"
#include "controls/wallclockedit.h"

namespace krx {

CMonthPicker::CMonthPicker(QWidget* parent) : CWallClockEdit(parent) {
    setDateTime(WallClockNow());
    setCalendarPopup(true);
    // A day chosen in the drop-down calendar that is the day already held
    // changes nothing, so no change would be reported for it. The calendar
    // takes a new day as soon as it is selected (the press, or the arrow
    // keys), before the click or Enter that closes it: a choice counts as
    // choosing the same day again only when nothing changed while it was open.
    auto* calendar = new QCalendarWidget(this);
    connect(calendar, &QCalendarWidget::clicked, this, &CMonthPicker::choseInCalendar);
    connect(calendar, &QCalendarWidget::activated, this, &CMonthPicker::choseInCalendar);
    calendar->setFirstDayOfWeek(Qt::Sunday);  // as the week and month grids
    setCalendarWidget(calendar);
    calendar->window()->installEventFilter(this);
    setFixedWidth(kWidth);
    // The long day format ("September 30, 2026") has to fit the fixed width.
    QFont small = font();
    if (small.pointSizeF() > 8.0) small.setPointSizeF(8.0);
    setFont(small);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (programmatic_) return;
        changedSinceOpened_ = true;
        if (onUserChange) onUserChange();
    });
}

bool CMonthPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && calendarWidget() && watched == calendarWidget()->window())
        changedSinceOpened_ = false;
    return CWallClockEdit::eventFilter(watched, event);
}

void CMonthPicker::choseInCalendar(const QDate& chosen) {
    if (changedSinceOpened_ || chosen != date() || programmatic_) return;
    if (onUserChange) onUserChange();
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
