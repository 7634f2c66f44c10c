// Day mode from the keyboard and for screen readers: the box the keyboard is
// on, its keys (open, add, move, delete, menu), and the hours and boxes as
// accessible items.
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "calendar/shared/calendarhost.h"
#include "calendar/day/daylistctrl.h"
#include "controls/gridkeys.h"
#include "document/datetext.h"
#include "controls/meetingmenu.h"

namespace krx {
// Lists the boxes hour by hour, in slot order. A box's position here plus 24 is its accessible
// item index, so this order must stay the same for names, rectangles and the current item.
// Counting up to count() works because an hour's slots have no gaps.
std::vector<CDayListCtrl::BoxPlace> CDayListCtrl::boxPlaces() const {
    std::vector<BoxPlace> places;
    for (int row = 0; row < kDayRows; ++row)
        for (int j = 0; j < table_.count(row); ++j) places.push_back({row, j});
    return places;
}

void CDayListCtrl::findFocusedBox() {
    if (focusedId_.empty()) return;
    for (const BoxPlace& place : boxPlaces()) {
        const DaySlot* slot = table_.find(DaySlotTable::SlotNumber(place.row, place.slot));
        if (slot && slot->id == focusedId_) {
            // Set directly rather than through select(), which would clear the focusedId_ just
            // found.
            selectionMark_ = place.row;
            return;
        }
    }
    focusedId_.clear();  // the meeting left this day
}

// Steps through the boxes of the selected hour, with the hour itself as one more stop between last
// and first. With three boxes, Right from the hour goes to box 0 and Left to box 2; Right from box
// 2 gives 3, which is out of range and returns to the hour.
void CDayListCtrl::focusBox(int step) {
    if (selectionMark_ < 0) {
        // With no hour selected yet, start at the first one that holds a meeting, or at 8:00 on an
        // empty day.
        selectHour(DayFirstRow(table_));
    }
    const int n = table_.count(selectionMark_);
    if (n == 0) return;
    int current = -1;
    for (int j = 0; j < n; ++j) {
        const DaySlot* slot = table_.find(DaySlotTable::SlotNumber(selectionMark_, j));
        if (slot && slot->id == focusedId_) current = j;
    }
    // Left from the first box goes back to the hour itself.
    const int next = current < 0 ? (step > 0 ? 0 : n - 1) : current + step;
    if (next < 0 || next >= n) {
        focusedId_.clear();
    } else {
        focusedId_ = table_.find(DaySlotTable::SlotNumber(selectionMark_, next))->id;
    }
    viewport()->update();
    announceFocus();
}

void CDayListCtrl::moveFocusedMeeting(int hours) {
    if (!host_ || focusedId_.empty() || selectionMark_ < 0) return;
    const int row = selectionMark_ + hours;
    // A meeting stays within its day: moving earlier from hour 0 or later from hour 23 does
    // nothing.
    if (row < 0 || row >= kDayRows) return;
    const MeetingRecord record = host_->meetings().Lookup(focusedId_);
    if (record.isBlank()) return;
    const std::optional<OleDateTime> moved = DayDropDate(record.date, row);
    if (!moved) return;
    // A refused write is reported by the frame; the box stays where it was.
    if (!host_->commands().RescheduleMeeting(record.id, *moved)) return;
    ShowDay(*moved);  // finds the box again, in its new hour
    selectHour(row);
    // ShowDay or selectHour may have cleared the id, for instance when the new hour has more than
    // eight meetings and this one got no slot. The record is a local copy, so its id is still at
    // hand.
    focusedId_ = record.id;
    announceFocus();
    emit showedDropDate(*moved);
}

// Returns true for a key it knows even when there is nothing to act on, so that the key is not
// then used for something else.
bool CDayListCtrl::itemKey(QKeyEvent* event) {
    if (keys::Matches(event, keys::kPreviousBox)) focusBox(-1);
    else if (keys::Matches(event, keys::kNextBox)) focusBox(1);
    else if (keys::Matches(event, keys::kMoveEarlier)) moveFocusedMeeting(-1);
    else if (keys::Matches(event, keys::kMoveLater)) moveFocusedMeeting(1);
    else if (keys::Matches(event, keys::kAddHere)) {
        if (selectionMark_ >= 0) addAt(selectionMark_, 0);
    } else if (keys::Matches(event, keys::kOpenItem)) {
        // runCommand reads the context id, not the focused one, so it is copied over first.
        contextMeetingId_ = focusedId_;
        if (!focusedId_.empty()) runCommand(cmd::kView);
        else if (selectionMark_ >= 0) addAt(selectionMark_, 0);
    } else if (keys::Matches(event, keys::kDeleteItem)) {
        contextMeetingId_ = focusedId_;
        if (!focusedId_.empty()) runCommand(cmd::kDelete);
    } else if (keys::Matches(event, keys::kContextMenu)) {
        if (focusedId_.empty() || selectionMark_ < 0) return true;
        contextMeetingId_ = focusedId_;
        // Gives the menu's add command its hour, as a right-click does.
        contextRow_ = selectionMark_;
        const QRect r = accessibleItemRect(accessibleCurrentItem());
        const QPoint at = mapToGlobal(r.isEmpty() ? QPoint(0, 0) : r.center());
        runCommand(ExecMeetingMenu(this, at));
    } else {
        return false;
    }
    return true;
}

void CDayListCtrl::announceFocus() { AnnounceItemFocus(this, accessibleCurrentItem()); }

// ---- accessible items ----

QString CDayListCtrl::accessibleName() const {
    const QString day = shownDate_.isValid() ? ShortDateText(shownDate_) : QString();
    return day.isEmpty() ? QStringLiteral("Day") : QStringLiteral("Day, %1").arg(day);
}

int CDayListCtrl::accessibleItemCount() const { return kDayRows + static_cast<int>(boxPlaces().size()); }

QString CDayListCtrl::accessibleItemName(int index) const {
    if (index < 0) return {};
    if (index < kDayRows) {
        const QString hour = QString::fromStdString(DayHourText(index)) + (index < 12 ? " AM" : " PM");
        return hour + QStringLiteral(", ") + MeetingCountText(table_.count(index));
    }
    const auto places = boxPlaces();
    // Item 24 is the first box of the day. An index past the last box, perhaps kept from before a
    // rebuild, gives an empty name.
    const std::size_t i = static_cast<std::size_t>(index - kDayRows);
    if (i >= places.size()) return {};
    const DaySlot* slot = table_.find(DaySlotTable::SlotNumber(places[i].row, places[i].slot));
    if (!slot || !host_) return {};
    MeetingRecord record = host_->meetings().Lookup(slot->id);
    // If the record can't be looked up, the title kept in the slot is still spoken.
    if (record.isBlank()) record.title = slot->title;
    return MeetingSpokenName(record);
}

QAccessible::Role CDayListCtrl::accessibleItemRole(int index) const {
    return index < kDayRows ? QAccessible::Row : QAccessible::ListItem;
}

QRect CDayListCtrl::itemRect(int index) const {
    if (index < 0) return {};
    const int scroll = scrollY();
    if (index < kDayRows) return DayRowBounds(index, columnWidth_, scroll).rect();
    const auto places = boxPlaces();
    const std::size_t i = static_cast<std::size_t>(index - kDayRows);
    if (i >= places.size()) return {};
    const EdgeRect row = DayRowBounds(places[i].row, columnWidth_, scroll);
    // Uses the same layout as painting, so the rectangle matches the box on screen; it can lie
    // outside the viewport when the row is scrolled away.
    return DayBoxRect(row, table_.count(places[i].row), places[i].slot).rect();
}

// Finds the item the keyboard is on, for the focus marker, the announcements and the menu
// position. With two meetings at 9 and one at 10, the box at 10 is item 24 + 2 = 26. A focused id
// without a box in the table falls back to its hour.
int CDayListCtrl::accessibleCurrentItem() const {
    if (selectionMark_ < 0) return -1;
    if (focusedId_.empty()) return selectionMark_;
    const auto places = boxPlaces();
    for (std::size_t i = 0; i < places.size(); ++i) {
        const DaySlot* slot = table_.find(DaySlotTable::SlotNumber(places[i].row, places[i].slot));
        if (slot && slot->id == focusedId_) return kDayRows + static_cast<int>(i);
    }
    return selectionMark_;
}

}  // namespace krx
