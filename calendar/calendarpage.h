#pragma once
// The calendar: the current date and display mode, and the six mode controls
// lying on top of each other, exactly one of them visible.
#include <QWidget>
#include <array>
#include <string>

#include "calendar/shared/displaymode.h"
#include "storage/oledate.h"
#include "storage/storeobserver.h"

namespace krx {

class CalendarHost;
class CCalendarToolTipCtrl;
class CDayListCtrl;
class CMeetingListCtrl;
class CModeView;

class CCalendarPage : public QWidget {
    Q_OBJECT
public:
    // Builds the six controls at the calendar width and the layout height,
    // sets each up and opens in day mode on today.
    explicit CCalendarPage(CalendarHost* host, QWidget* parent = nullptr);

    // Shows the control of `mode` (none for a value outside 0..4), asks the
    // frame for the matching picker format and refreshes.
    void SwitchMode(int mode);
    // Refills the visible control for the current date (the viewed meeting
    // in the report).
    void Refresh();
    // Sets the current date and refreshes; the mode stays.
    void SetDate(const OleDateTime& date);
    // Sets the current date and shows it again in the current mode (as a
    // mode switch does: the picker format is set again too).
    void GoToDate(const OleDateTime& date);
    // Shows the report of a meeting.
    void ShowMeetingReport(const std::string& id);
    // A change of the meetings, from whichever writer: when it touches what
    // the visible control shows, one update is queued for the turn of the
    // event loop, however many changes arrive in it; a control that has been
    // rebuilt since (a mode switch, a new date, its own drop) is left alone.
    void NoteChange(const StoreNotice& notice);
    bool updateQueued() const { return updateQueued_; }

    const OleDateTime& currentDate() const { return currentDate_; }
    int currentMode() const { return currentMode_; }
    const std::string& viewedMeetingId() const { return viewedMeetingId_; }

    // The meeting the frame's meeting commands act on in the current mode.
    std::string selectedMeetingId() const;

    // Titles in the week boxes and month cells (an option, off at first).
    void SetShowTitlesInGrids(bool on);
    bool showTitlesInGrids() const { return showTitles_; }

    // The control of a mode (nullptr outside 0..4).
    QWidget* modeControl(int mode) const;
    CModeView* modeView(int mode) const;
    QWidget* visibleControl() const { return modeControl(currentMode_); }
    CMeetingListCtrl* meetingList() const { return agenda_; }
    CDayListCtrl* dayList() const { return day_; }

    // The tooltip of the week and month grids, whose texts they set.
    CCalendarToolTipCtrl* toolTip() const { return toolTip_; }

signals:
    // After every mode switch, once the new mode's control is filled.
    void modeChanged(int mode);
    // Whenever the current date is set, also to the same value.
    void dateChanged(const krx::OleDateTime& date);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setCurrentDate(const OleDateTime& date);
    void runQueuedUpdate();

    CalendarHost* host_;
    OleDateTime currentDate_ = OleDateTime::Now();
    int currentMode_ = ModeAgenda;  // ModeDay once constructed
    std::string viewedMeetingId_;
    CMeetingListCtrl* agenda_;
    CDayListCtrl* day_;
    std::array<CModeView*, kDisplayModeCount> modes_{};
    CCalendarToolTipCtrl* toolTip_;
    bool updateQueued_ = false;
    bool updatePending_ = false;
    int pendingMode_ = -1;
    unsigned pendingRebuilds_ = 0;
    bool showTitles_ = false;
};

}  // namespace krx
