#include "calendar/calendarpage.h"

#include <QResizeEvent>

#include "calendar/calendarhost.h"
#include "calendar/daylistctrl.h"
#include "calendar/meetinglistctrl.h"
#include "calendar/modeplaceholder.h"
#include "controls/calendartooltip.h"

namespace krx {

CCalendarPage::CCalendarPage(CalendarHost* host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      agenda_(new CMeetingListCtrl(host, this)),
      day_(new CDayListCtrl(host, this)),
      week_(new CModePlaceholder(QStringLiteral("Week"), this)),
      month_(new CModePlaceholder(QStringLiteral("Month"), this)),
      report_(new CModePlaceholder(QStringLiteral("Meeting"), this)),
      toolTip_(new CCalendarToolTipCtrl(this)) {
    setAutoFillBackground(true);
    toolTip_->AddWindowTool(week_, QString());
    toolTip_->AddWindowTool(month_, QString());
    for (int m = 0; m < kDisplayModeCount; ++m) modeControl(m)->hide();

    // The controls start at the calendar width and the layout height; from
    // then on they follow the page's own size.
    const QSize layout = host_ ? host_->layoutSize() : QSize(995, 650);
    const QRect area(0, 0, CalendarWidth(layout.width()), layout.height());
    const auto place = [&](QWidget* w) { w->setGeometry(area); };
    place(day_);
    day_->SetUp();
    place(week_);
    week_->SetUp();
    place(month_);
    month_->SetUp();
    place(agenda_);
    agenda_->SetUp();
    place(report_);
    report_->SetUp();

    SwitchMode(ModeDay);
}

QWidget* CCalendarPage::modeControl(int mode) const {
    switch (mode) {
    case ModeAgenda: return agenda_;
    case ModeDay: return day_;
    case ModeWeek: return week_;
    case ModeMonth: return month_;
    case ModeMeeting: return report_;
    default: return nullptr;
    }
}

void CCalendarPage::SwitchMode(int mode) {
    for (int m = 0; m < kDisplayModeCount; ++m) modeControl(m)->hide();
    // Every switch removes the Quick View pane's export entry, also a switch
    // to the report itself: the report puts it back when it is built.
    if (host_ && host_->panesReady() && host_->exportEntryShown()) host_->hideExportEntry();
    if (QWidget* control = modeControl(mode)) control->show();
    currentMode = mode;
    if (host_) host_->SetPickerFormat();
    Refresh();
}

void CCalendarPage::Refresh() {
    switch (currentMode) {
    case ModeDay: day_->ShowDay(currentDate); break;
    case ModeWeek: week_->ShowDate(currentDate); break;
    case ModeMonth: month_->ShowDate(currentDate); break;
    case ModeMeeting: report_->ShowMeeting(std::string(viewedMeetingId)); break;
    default: agenda_->FillMonthList(currentDate); break;
    }
}

void CCalendarPage::SetDate(const OleDateTime& date) {
    currentDate = date;
    Refresh();
}

bool CCalendarPage::hasSelectionMark() const { return agenda_->hasSelectionMark(); }

std::string CCalendarPage::selectedMeetingId() const { return agenda_->selectedMeetingId(); }

void CCalendarPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Hidden controls too, so a later switch never needs a resize.
    const QRect area(QPoint(0, 0), event->size());
    for (int m = 0; m < kDisplayModeCount; ++m) modeControl(m)->setGeometry(area);
}

}  // namespace krx
