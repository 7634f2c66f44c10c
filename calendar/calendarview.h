#pragma once
// The calendar's pane in the frame's splitter: it holds the calendar page and
// keeps it the size of the pane.
#include <QWidget>

namespace krx {

class CalendarHost;
class CCalendarPage;

class CCalendarView : public QWidget {
    Q_OBJECT
public:
    explicit CCalendarView(CalendarHost* host, QWidget* parent = nullptr);

    CCalendarPage* page() const { return page_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CCalendarPage* page_;
};

}  // namespace krx
