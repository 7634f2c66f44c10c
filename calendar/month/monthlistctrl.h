#pragma once
// Month mode: six weeks by seven days, Sunday first. Days of the shown month
// are white and bold, the days around it grey; a day with meetings shows the
// icon and their number, its tooltip their titles. A click (or Enter on the
// focused day) opens that day in day mode.
#include <optional>

#include "calendar/shared/modeview.h"
#include "controls/drawnview.h"
#include "calendar/month/monthgrid.h"
#include "controls/imagelist.h"

namespace krx {

class CalendarHost;
class CMonthHeaderCtrl;

class CMonthListCtrl : public CDrawnView, public CModeView {
    Q_OBJECT
public:
    explicit CMonthListCtrl(CalendarHost* host, QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void SetUp() override;
    void Show(const OleDateTime& date, const std::string&) override { ShowMonth(date); }
    bool Shows(const StoreNotice& notice) const override;
    void ShowMonth(const OleDateTime& date);

    // Lists the first titles of each day in its cell (off: the count alone).
    void setShowTitles(bool on);
    bool showTitles() const { return showTitles_; }
    const MonthTitles& titles() const { return titles_; }


    const std::optional<MonthGrid>& grid() const { return grid_; }
    const MonthCounts& counts() const { return counts_; }
    int columnWidth() const { return columnWidth_; }
    int rowHeight() const { return rowHeight_; }
    CMonthHeaderCtrl* header() const { return header_; }
    // The day the keyboard is on (drawn with a focus marker while the grid has focus).
    const OleDateTime& focusDate() const { return focusDate_; }

    // AccessibleItems: the 42 days, row by row.
    QAccessible::Role accessibleRole() const override { return QAccessible::Table; }
    QString accessibleName() const override;
    QString accessibleDescription() const override {
        return QStringLiteral("Arrows choose a day, Page Up and Page Down the month; Enter opens the day");
    }
    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QAccessible::Role accessibleItemRole(int) const override { return QAccessible::Cell; }
    int accessibleCurrentItem() const override;

signals:
    // A day was clicked or chosen with Enter: show it in day mode.
    void dayChosen(const krx::OleDateTime& day);
    // The keyboard moved to another month: show it in month mode.
    void monthRequested(const krx::OleDateTime& date);

protected:
    QRect itemRect(int index) const override;
    // Enter opens the focused day; the arrows and Page Up/Down move the focus.
    bool itemKey(QKeyEvent* event) override;
    bool navigationKey(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::optional<MonthCell> cellAt(QPoint viewportPos) const;
    void setColumnWidth(int width);
    void updateScrollRange();
    void moveFocus(int days);
    void fillTitles();
    void paintTitles(QPainter& p, const EdgeRect& r, int count, const std::vector<std::string>& titles,
                     const QFont& titleFont);

    CalendarHost* host_;
    CMonthHeaderCtrl* header_;
    ImageList icon_;
    std::optional<MonthGrid> grid_;
    MonthCounts counts_{};
    bool showTitles_ = false;
    MonthTitles titles_{};  // filled only while titles are shown
    OleDateTime focusDate_;
    int columnWidth_ = 0;
    int rowHeight_ = 0;
};

// The same day a month earlier or later (the last day of a shorter month).
OleDateTime AddMonths(const OleDateTime& date, int months);

}  // namespace krx
