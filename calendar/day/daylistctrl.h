#pragma once
// Day mode: the 24 hours of one day as 48-pixel rows, each meeting a framed
// box in the row of its starting hour. A box is dragged by its picture to
// another hour; double-click views a box or adds a meeting at an empty place;
// right-click on a box offers the meeting commands. From the keyboard, the
// arrows choose an hour and a box in it, Ctrl+Up/Down move the box's meeting,
// Enter opens it and Insert adds one.
#include <QFont>
#include <memory>
#include <string>
#include <vector>

#include "calendar/day/daygeometry.h"
#include "calendar/shared/modeview.h"
#include "controls/drawnview.h"
#include "controls/imagelist.h"
#include "storage/oledate.h"

namespace krx {

class CalendarHost;

class CDayListCtrl : public CDrawnView, public CModeView {
    Q_OBJECT
public:
    explicit CDayListCtrl(CalendarHost* host, QWidget* parent = nullptr);
    ~CDayListCtrl() override;

    // Called once by the calendar page after it has placed the control.
    void SetUp() override;
    QWidget* widget() override { return this; }
    void Show(const OleDateTime& date, const std::string&) override { ShowDay(date); }
    bool Shows(const StoreNotice& notice) const override { return NoticeTouchesDays(notice, shownDate_, 1); }
    // Rebuilds the slot table from the meeting map for `date` and redraws.
    void ShowDay(const OleDateTime& date);

    // State the page and the tests may read.
    const OleDateTime& shownDate() const { return shownDate_; }
    const DaySlotTable& slotTable() const { return table_; }
    int selectionMark() const { return selectionMark_; }  // -1: none
    int columnWidth() const { return columnWidth_; }
    int scrollY() const { return scrollValue(); }
    // Bounds of hour row `row` in viewport coordinates at the current scroll.
    EdgeRect rowBounds(int row) const;
    // The meeting whose box the keyboard is on (in the selected hour), empty
    // while the keyboard is on the hour itself.
    const std::string& focusedMeetingId() const { return focusedId_; }
    void selectHour(int row);

    // AccessibleItems: the 24 hours, then every box, hour by hour.
    QAccessible::Role accessibleRole() const override { return QAccessible::Table; }
    QString accessibleName() const override;
    QString accessibleDescription() const override {
        return QStringLiteral("Up and Down choose an hour, Left and Right its meetings; Enter opens, Insert adds, Control with Up or Down moves the meeting");
    }
    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QAccessible::Role accessibleItemRole(int index) const override;
    int accessibleCurrentItem() const override;

signals:
    // After a drop, once the control shows the moved meeting's date: the
    // calendar takes that date as its own.
    void showedDropDate(const krx::OleDateTime& date);

protected:
    // The hours, then the boxes (see accessibleItemCount), in the viewport.
    QRect itemRect(int index) const override;
    // Keys on boxes and hours (daylistkeys.cpp).
    bool itemKey(QKeyEvent* event) override;
    bool navigationKey(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void paintRow(QPainter& painter, int row, int scroll);
    void updateScrollRange();
    // A day opens with its first meeting, or 8:00, as the top row.
    void scrollToFirstMeeting();
    void select(int row);
    void focusBox(int step);
    void moveFocusedMeeting(int hours);
    // After a rebuild: the box of `focusedId_` again, in whatever hour it is now.
    void findFocusedBox();
    void announceFocus();
    struct BoxPlace { int row; int slot; };
    std::vector<BoxPlace> boxPlaces() const;

    // Moves meeting `id` to the hour under `viewportPos`.
    void drop(const std::string& id, QPoint viewportPos, QPoint globalPos);

    void runCommand(int command);
    void addAt(int hour, int minute);

    CalendarHost* host_;
    DaySlotTable table_;
    OleDateTime shownDate_;
    int columnWidth_ = 0;
    int selectionMark_ = -1;
    int contextRow_ = -1;
    std::string contextMeetingId_;
    std::string focusedId_;

    ImageList boxPicture_;
    bool firstMeetingOnTop_ = false;  // until the user scrolls
    bool placingRows_ = false;        // the program, not the user, moves the rows
    QFont labelFont_, titleFont_;  // made once per paint
};

}  // namespace krx
