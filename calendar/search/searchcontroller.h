#pragma once
// The toolbar's search field and the results view together: a pause in
// typing searches, the results take the calendar page's place, Escape (in
// the field or the list) clears the search and brings the page back, and
// opening a result asks the frame to show that meeting's report.
#include <QObject>
#include <QString>

class QLineEdit;
class QTimer;

namespace krx {

class CCalendarView;
class CSearchResultsView;
class CSearchService;

class CSearchController : public QObject {
    Q_OBJECT
public:
    // How long typing must pause before the search runs.
    static constexpr int kPauseMs = 250;

    CSearchController(QLineEdit* field, CCalendarView* pane, CSearchService* service, QObject* parent = nullptr);

    CSearchResultsView* resultsView() const { return view_; }
    bool resultsShown() const;
    // Runs the search of the field's text now (what the pause ends in).
    void SearchNow();
    // Empties the field and brings the calendar page back.
    void Clear();
    void FocusField();
    // Brings the calendar page back, the search kept in the field.
    void ShowCalendar() { Leave(); }

signals:
    void openMeeting(const QString& meetingId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Leave();

    QLineEdit* field_;
    CCalendarView* pane_;
    CSearchService* service_;
    CSearchResultsView* view_;
    QTimer* pause_;
    unsigned searches_ = 0;  // tells a count that came too late from the one asked for
};

}  // namespace krx
