/*
 * Fills the pane with either the calendar page or one substitute widget, resizing whichever exist
 * along with it.
 */
#include "calendar/calendarview.h"

#include <QResizeEvent>

#include "calendar/shared/calendarhost.h"
#include "calendar/calendarpage.h"
#include "controls/layoutsize.h"

namespace krx {

CCalendarView::CCalendarView(CalendarHost* host, QWidget* parent)
    : QWidget(parent), page_(new CCalendarPage(host, this)) {
    const QSize layout = host ? host->layoutSize() : DefaultLayoutSize();
    page_->setGeometry(0, 0, CalendarWidth(layout.width()), layout.height());
}

void CCalendarView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The page is resized even while hidden, so ShowPage needs no geometry of its own.
    page_->setGeometry(QRect(QPoint(0, 0), event->size()));
    if (instead_) instead_->setGeometry(QRect(QPoint(0, 0), event->size()));
}

void CCalendarView::ShowInstead(QWidget* widget) {
    // Passing the widget already shown must not hide it first.
    if (instead_ && instead_ != widget) instead_->hide();
    instead_ = widget;
    widget->setGeometry(rect());
    widget->show();
    widget->raise();
    page_->hide();
}

void CCalendarView::ShowPage() {
    if (instead_) instead_->hide();
    // Only forgotten, not deleted; later resizes no longer reach it, so ShowInstead sets its
    // geometry again.
    instead_ = nullptr;
    page_->show();
}

}  // namespace krx
