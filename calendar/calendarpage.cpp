#include "calendar/calendarpage.h"

#include <QApplication>
#include <QResizeEvent>
#include <QTimer>

#include "calendar/shared/calendarhost.h"
#include "calendar/day/daylistctrl.h"
#include "calendar/agenda/meetinglistctrl.h"
#include "calendar/report/meetingreportctrl.h"
#include "calendar/month/monthlistctrl.h"
#include "calendar/todos/todosview.h"
#include "calendar/week/weeklistctrl.h"
#include "controls/calendartooltip.h"
#include "controls/helptopic.h"
#include "controls/layoutsize.h"

namespace krx {

CCalendarPage::CCalendarPage(CalendarHost* host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      agenda_(new CMeetingListCtrl(host, this)),
      day_(new CDayListCtrl(host, this)),
      toolTip_(new CCalendarToolTipCtrl(this)) {
    setAutoFillBackground(true);
    auto* week = new CWeekListCtrl(host, this);
    auto* month = new CMonthListCtrl(host, this);
    auto* report = new CMeetingReportCtrl(host, this);
    auto* todos = new CTodosView(host, this);
    modes_ = {agenda_, day_, week, month, report, todos};
    week->setToolTipCtrl(toolTip_);
    month->setToolTipCtrl(toolTip_);
    // A day picked in the month grid opens in day mode, and the picker
    // follows; the keyboard's way to another month stays in month mode.
    connect(month, &CMonthListCtrl::dayChosen, this, [this](const OleDateTime& day) {
        setCurrentDate(day);
        SwitchMode(ModeDay);
        if (host_) host_->setPickerDateTime(day);
    });
    connect(month, &CMonthListCtrl::monthRequested, this, [this](const OleDateTime& date) {
        GoToDate(date);
        if (host_) host_->setPickerDateTime(date);
    });
    // A meeting moved by the keyboard into another week takes the calendar there.
    connect(week, &CWeekListCtrl::weekRequested, this, [this, week](const OleDateTime& date) {
        const QWidget* focus = week->window()->focusWidget();
        const bool hadFocus = focus && (focus == week || week->isAncestorOf(focus));
        GoToDate(date);
        if (host_) host_->setPickerDateTime(date);
        if (hadFocus) week->setFocus();  // the mode switch hid it for a moment
    });
    for (CModeView* mode : modes_) mode->widget()->hide();
    // F1 opens the guide's page of the mode the keyboard is in.
    const char* const helpPages[kDisplayModeCount] = {"agenda.html", "day.html", "week.html", "month.html",
                                                      "report.html", "todos.html"};
    for (int m = 0; m < kDisplayModeCount; ++m)
        SetHelpTopic(modes_[static_cast<std::size_t>(m)]->widget(), QString::fromLatin1(helpPages[m]));
    // The day grid already shows the date it dropped a meeting on.
    connect(day_, &CDayListCtrl::showedDropDate, this, &CCalendarPage::setCurrentDate);

    // The controls start at the calendar width and the layout height; from
    // then on they follow the page's own size. Day first, as the day grid
    // takes its column width from its first placing.
    const QSize layout = host_ ? host_->layoutSize() : DefaultLayoutSize();
    const QRect area(0, 0, CalendarWidth(layout.width()), layout.height());
    for (int mode : {ModeDay, ModeWeek, ModeMonth, ModeAgenda, ModeMeeting, ModeTodos}) {
        modes_[mode]->widget()->setGeometry(area);
        modes_[mode]->SetUp();
    }
    SwitchMode(ModeDay);
}

CModeView* CCalendarPage::modeView(int mode) const {
    if (mode < 0 || mode >= kDisplayModeCount) return nullptr;
    return modes_[static_cast<std::size_t>(mode)];
}

QWidget* CCalendarPage::modeControl(int mode) const {
    CModeView* view = modeView(mode);
    return view ? view->widget() : nullptr;
}

void CCalendarPage::SwitchMode(int mode) {
    // The keyboard stays with the calendar: hiding the control that has it
    // would otherwise pass it on to the next pane.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    QWidget* shown = modeControl(mode);
    if (shown) shown->show();
    for (CModeView* view : modes_)
        if (view->widget() != shown) view->widget()->hide();
    if (hadFocus && shown) shown->setFocus(Qt::OtherFocusReason);
    currentMode_ = mode;
    if (host_) host_->SetPickerFormat();
    Refresh();
    emit modeChanged(mode);
}

void CCalendarPage::SetShowTitlesInGrids(bool on) {
    showTitles_ = on;
    static_cast<CWeekListCtrl*>(modes_[ModeWeek])->setShowTitles(on);
    static_cast<CMonthListCtrl*>(modes_[ModeMonth])->setShowTitles(on);
}

void CCalendarPage::Refresh() {
    // Any value outside the six fills the agenda list, which is hidden then.
    CModeView* view = modeView(currentMode_);
    if (!view) view = agenda_;
    view->Show(currentDate_, viewedMeetingId_);
}

void CCalendarPage::setCurrentDate(const OleDateTime& date) {
    currentDate_ = date;
    emit dateChanged(currentDate_);
}

void CCalendarPage::SetDate(const OleDateTime& date) {
    setCurrentDate(date);
    Refresh();
}

void CCalendarPage::GoToDate(const OleDateTime& date) {
    setCurrentDate(date);
    SwitchMode(currentMode_);
}

void CCalendarPage::ShowMeetingReport(const std::string& id) {
    viewedMeetingId_ = id;
    SwitchMode(ModeMeeting);
}

void CCalendarPage::NoteChange(const StoreNotice& notice) {
    for (CModeView* mode : modes_) mode->Note(notice);
    const CModeView* view = modeView(currentMode_);
    if (!view || !view->Shows(notice)) return;
    // Counted from the control's latest rebuild: a rebuild between two
    // changes of one turn showed the first but not the second.
    updatePending_ = true;
    pendingMode_ = currentMode_;
    pendingRebuilds_ = view->rebuilds();
    if (updateQueued_) return;
    updateQueued_ = true;
    QTimer::singleShot(0, this, &CCalendarPage::runQueuedUpdate);
}

void CCalendarPage::runQueuedUpdate() {
    updateQueued_ = false;
    if (!updatePending_) return;
    updatePending_ = false;
    const CModeView* view = modeView(currentMode_);
    if (!view || pendingMode_ != currentMode_ || view->rebuilds() != pendingRebuilds_) return;
    Refresh();
}

std::string CCalendarPage::selectedMeetingId() const {
    if (currentMode_ == ModeMeeting) return viewedMeetingId_;
    const CModeView* view = modeView(currentMode_);
    return view ? view->selectedMeetingId() : std::string();
}

void CCalendarPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Hidden controls too, so a later switch never needs a resize.
    const QRect area(QPoint(0, 0), event->size());
    for (CModeView* view : modes_) view->widget()->setGeometry(area);
}

}  // namespace krx
