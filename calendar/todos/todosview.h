#pragma once
// The todos of every meeting in one list, in the calendar page's place like
// its other modes: open todos or all, a filter by text, sorting by any
// column. Space flips the current todo's done box, + and - raise and lower
// its priority, each written at once; Enter or a double-click opens the
// meeting's todo page.
#include <QWidget>

#include "calendar/shared/modeview.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace krx {

class CalendarHost;
class CTodoFilter;
class CTodoModel;

class CTodosView : public QWidget, public CModeView {
    Q_OBJECT
public:
    explicit CTodosView(CalendarHost* host, QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void SetUp() override {}
    // An opening (the first, or the first since the view was hidden) builds
    // the list afresh from what the view keeps, sorted as last chosen; while
    // shown, only the meetings changed since are brought up to date.
    void Show(const OleDateTime& date, const std::string& meetingId) override;
    void Note(const StoreNotice& notice) override;
    bool Shows(const StoreNotice& notice) const override;
    std::string selectedMeetingId() const override;

    CTodoModel* model() const { return model_; }
    CTodoFilter* filter() const { return filter_; }
    QTableView* table() const { return table_; }
    QComboBox* showBox() const { return show_; }
    QLineEdit* filterEdit() const { return filterEdit_; }
    // Says why the list is empty, over its rows; hidden while it has any.
    QLabel* emptyText() const { return empty_; }

    // What the keys do to the current row.
    void ToggleDone();
    // -1 raises the priority (towards High), +1 lowers it; it stops at the ends.
    void StepPriority(int step);
    void OpenCurrent();
    // Sorts by `column`; the same column again turns the order round.
    void SortBy(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The border every control of the calendar wears.
    void paintEvent(QPaintEvent* event) override;

private:
    int currentSourceRow() const;
    void ShowMenu(const QPoint& globalPos);
    void UpdateEmptyText();

    CalendarHost* host_;
    CTodoModel* model_;
    CTodoFilter* filter_;
    QTableView* table_;
    QComboBox* show_;
    QLineEdit* filterEdit_;
    QLabel* empty_;
    bool reopen_ = true;
};

}  // namespace krx
