// The keyboard of the week grid: a focus that walks the meetings of the
// cells, Enter to view the focused meeting, Ctrl+arrows to move it.
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "calendar/shared/calendarhost.h"
#include "calendar/week/weeklistctrl.h"
#include "controls/meetingmenu.h"
#include "controls/gridkeys.h"

namespace krx {

void CWeekListCtrl::select(int row) {
    if (row < 0 || row >= kWeekRows) return;
    selectionMark_ = row;
    viewport()->update();
}

int CWeekListCtrl::focusStops(int hour, int day) const {
    return std::max(1, table_.count(hour, day) + static_cast<int>(table_.overflow(hour, day).size()));
}

std::string CWeekListCtrl::meetingAt(int hour, int day, int index) const {
    const int n = table_.count(hour, day);
    if (index < 0) return {};
    if (index < n) {
        const std::string* id = table_.find(WeekSlotTable::SlotNumber(hour, day, index));
        return id ? *id : std::string();
    }
    const std::vector<std::string>& hidden = table_.overflow(hour, day);
    const std::size_t i = static_cast<std::size_t>(index - n);
    return i < hidden.size() ? hidden[i] : std::string();
}

void CWeekListCtrl::focusMeeting(int row, int day, int index, bool selectRow) {
    focusRow_ = std::clamp(row, 0, kWeekRows - 1);
    focusDay_ = std::clamp(day, 0, kWeekDays - 1);
    focusIndex_ = std::clamp(index, 0, focusStops(focusRow_, focusDay_) - 1);
    pickedId_ = meetingAt(focusRow_, focusDay_, focusIndex_);
    if (selectRow) select(focusRow_);
    else viewport()->update();
    AnnounceItemFocus(this, accessibleCurrentItem());
}

void CWeekListCtrl::ensureVisible(int row) { scrollIntoView(row * kWeekRowHeight, kWeekRowHeight); }

bool CWeekListCtrl::navigationKey(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right) return false;
    moveFocus(key);
    return true;
}

void CWeekListCtrl::moveFocus(int key) {
    switch (key) {
    case Qt::Key_Up: focusMeeting(focusRow_ - 1, focusDay_, focusIndex_); break;
    case Qt::Key_Down: focusMeeting(focusRow_ + 1, focusDay_, focusIndex_); break;
    // Left and right walk the meetings of a cell, then go on to the next day.
    case Qt::Key_Left:
        if (focusIndex_ > 0) focusMeeting(focusRow_, focusDay_, focusIndex_ - 1);
        else if (focusDay_ > 0) focusMeeting(focusRow_, focusDay_ - 1, focusStops(focusRow_, focusDay_ - 1) - 1);
        break;
    case Qt::Key_Right:
        if (focusIndex_ + 1 < focusStops(focusRow_, focusDay_)) focusMeeting(focusRow_, focusDay_, focusIndex_ + 1);
        else if (focusDay_ + 1 < kWeekDays) focusMeeting(focusRow_, focusDay_ + 1, 0);
        break;
    default: return;
    }
    ensureVisible(focusRow_);
}

bool CWeekListCtrl::itemKey(QKeyEvent* event) {
    const int key = event->key();
    if (isDragging()) return true;  // the drag has the keys; Escape ends it
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    if (arrow && (event->modifiers() & Qt::ControlModifier)) {
        // The focused meeting moves by an hour or a day, as a drop would.
        const std::string id = meetingAt(focusRow_, focusDay_, focusIndex_);  // the box the focus is drawn on
        if (id.empty() || !host_) return true;
        const MeetingRecord record = host_->meetings().Lookup(id);
        if (record.isBlank()) return true;
        const int hours = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        const int days = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        if (const std::optional<OleDateTime> moved = WeekStepDate(record.date, hours, days))
            reschedule(id, *moved);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const std::string id = meetingAt(focusRow_, focusDay_, focusIndex_);  // the box the focus is drawn on
        if (!id.empty() && host_) host_->commands().ViewMeeting(id);
        return true;
    }
    return commandKey(event);
}

}  // namespace krx

namespace krx {

// Insert adds a meeting at the focused cell's day and hour; Delete and the
// menu key act on the focused meeting, as a right-click on its box does.
bool CWeekListCtrl::commandKey(QKeyEvent* event) {
    if (!host_) return false;
    const WeekCell cell = focusCell();
    if (keys::Matches(event, keys::kAddHere)) {
        host_->commands().AddMeetingAt(WeekAddDate(today(), cell));
        return true;
    }
    const std::string id = meetingAt(focusRow_, focusDay_, focusIndex_);
    if (keys::Matches(event, keys::kDeleteItem)) {
        if (!id.empty()) RunMeetingCommand(host_->commands(), cmd::kDelete, id, OleDateTime());
        return true;
    }
    if (keys::Matches(event, keys::kContextMenu)) {
        if (id.empty()) return true;
        const EdgeRect r = cellRect(cell);
        contextPoint_ = QPoint(r.left + 1, r.top + 1);
        contextMeetingId_ = id;
        runCommand(ExecMeetingMenu(this, viewport()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2))));
        return true;
    }
    return false;
}

}  // namespace krx
