#pragma once
// Week mode: Sunday to Saturday as columns, the 24 hours as 30-pixel rows,
// each meeting a small framed box with its picture in the cell of its weekday
// and starting hour. A box is dragged to another cell to move the meeting to
// that weekday and hour; double-click views a box or adds a meeting at an
// empty place; right-click on a box offers the meeting commands. The arrow
// keys move a focus over the boxes, Ctrl+arrows move the focused meeting.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calendar/shared/modeview.h"
#include "calendar/week/weekgrid.h"
#include "controls/drawnview.h"
#include "controls/imagelist.h"
#include "storage/oledate.h"

namespace krx {

class CalendarHost;
class CWeekHeaderCtrl;

class CWeekListCtrl : public CDrawnView, public CModeView {
    Q_OBJECT
public:
    explicit CWeekListCtrl(CalendarHost* host, QWidget* parent = nullptr);
    ~CWeekListCtrl() override;

    QWidget* widget() override { return this; }
    void SetUp() override;
    void Show(const OleDateTime& date, const std::string&) override { ShowWeek(date); }
    bool Shows(const StoreNotice& notice) const override;
    // Rebuilds the slot table for the week of `date`, sets the header's day
    // numbers and redraws.
    void ShowWeek(const OleDateTime& date);
    // The meeting the user picked (click or keyboard), for the frame's
    // commands; it stays picked across refreshes while it is in the shown
    // week. Empty until one is picked.
    std::string selectedMeetingId() const override;

    // Shows as much of each meeting's title as fits in its box (off: the
    // picture alone).
    void setShowTitles(bool on);
    bool showTitles() const { return showTitles_; }

    // Where "today" comes from for new meetings (the wall clock unless set).
    void setClock(std::function<OleDateTime()> now) { now_ = std::move(now); }

    // State the page and the tests may read.
    const OleDateTime& shownDate() const { return shownDate_; }
    const WeekSlotTable& slotTable() const { return table_; }
    CWeekHeaderCtrl* header() const { return header_; }
    int dayColumnWidth() const { return dayWidth_; }
    int selectionMark() const { return selectionMark_; }  // -1: none
    int scrollY() const { return scrollValue(); }
    // The focused cell and the index of the focused meeting in it (slots
    // 0..7, then the cell's overflow).
    WeekCell focusCell() const { return {focusRow_, focusDay_ + 1}; }
    int focusIndex() const { return focusIndex_; }
    // Bounds of a cell in viewport coordinates at the current scroll.
    EdgeRect cellRect(WeekCell cell) const;

    // AccessibleItems: the 168 cells (hour by hour, Sunday first), then every
    // meeting of the week, also those the grid has no room to draw
    // (weeklistaccess.cpp).
    QAccessible::Role accessibleRole() const override { return QAccessible::Table; }
    QString accessibleName() const override;
    QString accessibleDescription() const override {
        return QStringLiteral("Arrows choose an hour and a meeting; Enter opens, Insert adds, Control with an arrow moves the meeting");
    }
    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QAccessible::Role accessibleItemRole(int index) const override;
    int accessibleCurrentItem() const override;

signals:
    // A meeting was moved into another week (Ctrl+Left on Sunday, Ctrl+Right
    // on Saturday): show the week of `date`.
    void weekRequested(const krx::OleDateTime& date);

protected:
    // The cell of each item (weeklistaccess.cpp).
    QRect itemRect(int index) const override;
    // Enter, Insert, Delete, the menu key and Ctrl+arrows (weeklistkeys.cpp).
    bool itemKey(QKeyEvent* event) override;
    bool navigationKey(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void paintCell(QPainter& painter, const EdgeRect& r, int hour, int day, const QFont& markFont,
                   const QFont& titleFont);
    void paintTitle(QPainter& painter, const EdgeRect& box, int hour, int day, int slot, const QFont& titleFont);
    void setDayWidth(int width);
    void updateScrollRange();
    void select(int row);
    WeekHit hitAt(QPoint viewportPos) const;
    void updateTip(QPoint viewportPos);

    // Keyboard focus.
    int focusStops(int hour, int day) const;  // boxes plus hidden meetings, at least 1
    std::string meetingAt(int hour, int day, int index) const;
    void focusMeeting(int row, int day, int index, bool selectRow = true);
    struct MeetingPlace { int hour, day, index; };
    std::vector<MeetingPlace> meetingPlaces() const;
    void moveFocus(int key);
    bool commandKey(QKeyEvent* event);
    void ensureVisible(int row);

    // Moves meeting `id` to the cell under `viewportPos`.
    void drop(const std::string& id, QPoint viewportPos, QPoint globalPos);
    // Moves a meeting (drop or Ctrl+arrow): writes through the frame, then
    // shows the week of the new date with the focus on the meeting.
    void reschedule(const std::string& id, const OleDateTime& date);

    void runCommand(int command);
    OleDateTime today() const;

    CalendarHost* host_;
    CWeekHeaderCtrl* header_;
    std::function<OleDateTime()> now_;
    WeekSlotTable table_;
    OleDateTime shownDate_;
    int dayWidth_ = 0;
    int selectionMark_ = -1;

    int focusRow_ = 8;
    int focusDay_ = 0;
    int focusIndex_ = 0;
    std::string pickedId_;  // the meeting under the focus when the user put it there

    QPoint contextPoint_;
    std::string contextMeetingId_;

    ImageList boxPicture_;
    bool showTitles_ = false;
};

}  // namespace krx

namespace krx {

// The tooltip of a cell: the meeting under the pointer (title, short date,
// short time on three lines), then, when the cell holds more than eight,
// "+n more:" and a line per meeting left out of the grid (time and title).
// Empty when there is neither.
QString WeekTipText(const MeetingMap& map, const WeekSlotTable& table, WeekCell cell, const std::string& id);

}  // namespace krx
