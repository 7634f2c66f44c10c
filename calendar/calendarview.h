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

    // Shows `widget` (a child of this pane) in the page's place, at the
    // pane's size, and the page again; the page keeps its view meanwhile.
    void ShowInstead(QWidget* widget);
    void ShowPage();
    QWidget* shownInstead() const { return instead_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CCalendarPage* page_;
    QWidget* instead_ = nullptr;
};

}  // namespace krx
