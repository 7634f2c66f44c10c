// Agenda mode from the keyboard and for screen readers: Enter views the
// selected meeting, Delete deletes it, the menu key opens its commands; each
// row is an accessible item named by its meeting.
#include <QKeyEvent>

#include "calendar/shared/calendarhost.h"
#include "calendar/agenda/meetinglistctrl.h"
#include "controls/gridkeys.h"
#include "controls/meetingmenu.h"
#include "document/datetext.h"

namespace krx {

// Returns true when the key is used up and false for keys it does not know. The value -1 means the
// menu has yet to choose the command.
bool CMeetingListCtrl::itemKey(QKeyEvent* event) {
    int command = 0;
    if (keys::Matches(event, keys::kOpenItem)) command = cmd::kView;
    else if (keys::Matches(event, keys::kDeleteItem)) command = cmd::kDelete;
    else if (keys::Matches(event, keys::kContextMenu)) command = -1;
    else if (keys::Matches(event, keys::kAddHere)) command = cmd::kAdd;
    else return false;
    // Adding needs no selected row, so it comes before that check and works in an empty month too.
    if (command == cmd::kAdd) {
        RunCommand(cmd::kAdd);
        return true;
    }
    if (!hasSelectionMark()) return true;
    // RunCommand finds its meeting through contextRow_, not the mark; without this it could act on
    // the row of an earlier right click.
    contextRow_ = selectionMark_;
    if (command < 0) {
        const QRect r = accessibleItemRect(selectionMark_);
        command = ExecMeetingMenu(this, mapToGlobal(r.center()));
    }
    // Zero from the menu means nothing was chosen.
    if (command) RunCommand(command);
    return true;
}

QString CMeetingListCtrl::accessibleName() const {
    // Without rows there is no date to take the month from.
    if (rows_.empty()) return QStringLiteral("Agenda, no meetings this month");
    const QDate month = ToQDateTime(rows_.front().date).date();
    return month.isValid() ? QStringLiteral("Agenda, %1 %2, %3")
                                 .arg(QLocale::system().standaloneMonthName(month.month()),
                                      QString::number(month.year()), MeetingCountText(rowCount()))
                           : QStringLiteral("Agenda");
}

QString CMeetingListCtrl::accessibleItemName(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    const MeetingListItem& item = rows_[static_cast<std::size_t>(index)];
    // Only the three fields a list row holds are filled; the others keep their defaults.
    MeetingRecord record;
    record.title = item.title;
    record.date = item.date;
    record.venue = item.venue;
    return MeetingSpokenName(record, true);
}

QRect CMeetingListCtrl::itemRect(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    // The same bounds call as in paintRow, so the rectangle follows scrolling as the drawn row
    // does.
    return MeetingRowBounds(index, columnWidth_, scrollValue()).rect();
}

}  // namespace krx
