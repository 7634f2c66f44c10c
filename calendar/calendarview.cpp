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
    page_->setGeometry(QRect(QPoint(0, 0), event->size()));
}

}  // namespace krx
