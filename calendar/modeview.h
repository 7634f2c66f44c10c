#pragma once
// What the calendar page needs of each display mode's control. The page holds
// the five by mode and knows nothing else of them.
#include <string>

#include "storage/oledate.h"

class QWidget;

namespace krx {

class CModeView {
public:
    virtual ~CModeView() = default;

    virtual QWidget* widget() = 0;
    // Called once, after the page has placed the control.
    virtual void SetUp() = 0;
    // Rebuilds the control from the meetings: for `date` in the calendar
    // modes, for `meetingId` in the report (blank when it is gone).
    virtual void Show(const OleDateTime& date, const std::string& meetingId) = 0;
    // The meeting the frame's Modify, Delete, View and Add to Quick View act
    // on in this mode; empty when there is none.
    virtual std::string selectedMeetingId() const { return {}; }
};

}  // namespace krx
