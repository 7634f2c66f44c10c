#pragma once
// The calendar: the current date and display mode, and the five mode controls
// lying on top of each other, exactly one of them visible.
#include <QWidget>
#include <array>
#include <string>

#include "calendar/displaymode.h"
#include "storage/oledate.h"

namespace krx {

class CalendarHost;
class CCalendarToolTipCtrl;
class CDayListCtrl;
class CMeetingListCtrl;
class CModePlaceholder;

class CCalendarPage : public QWidget {
    Q_OBJECT
public:
    // Builds the five controls at the calendar width and the layout height,
    // sets each up and opens in day mode on today.
    explicit CCalendarPage(CalendarHost* host, QWidget* parent = nullptr);

    // Shows the control of `mode` (none for a value outside 0..4), asks the
    // frame for the matching picker format and refreshes.
    void SwitchMode(int mode);
    // Refills the visible control for currentDate (viewedMeetingId in
    // ModeMeeting).
    void Refresh();
    // currentDate = date, then Refresh(); the mode stays.
    void SetDate(const OleDateTime& date);

    OleDateTime currentDate = OleDateTime::Now();
    int currentMode = ModeAgenda;  // ModeDay once constructed
    std::string viewedMeetingId;

    CMeetingListCtrl* meetingList() const { return agenda_; }
    // The agenda list's selection, for the frame's meeting commands.
    bool hasSelectionMark() const;
    std::string selectedMeetingId() const;

    // The control of a mode (nullptr outside 0..4).
    QWidget* modeControl(int mode) const;
    CDayListCtrl* dayList() const { return day_; }
    CModePlaceholder* weekControl() const { return week_; }
    CModePlaceholder* monthControl() const { return month_; }
    CModePlaceholder* reportControl() const { return report_; }

    // The tooltip of the week and month grids, whose texts they set.
    CCalendarToolTipCtrl* toolTip() const { return toolTip_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CalendarHost* host_;
    CMeetingListCtrl* agenda_;
    CDayListCtrl* day_;
    CModePlaceholder* week_;
    CModePlaceholder* month_;
    CModePlaceholder* report_;
    CCalendarToolTipCtrl* toolTip_;
};

}  // namespace krx
