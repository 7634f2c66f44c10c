#pragma once
// What the calendar and its modes need from the main frame: its layout size,
// the toolbar's month picker, the meetings to read and the commands that may
// change them. The frame implements it; the views never include the frame.
#include <QSize>

#include "controls/meetingcommands.h"
#include "storage/meetingstore.h"
#include "storage/oledate.h"

namespace krx {

class CalendarHost {
public:
    virtual ~CalendarHost() = default;

    // Read access only: every change goes through commands().
    virtual const MeetingStore& meetings() const = 0;
    virtual MeetingCommands& commands() = 0;

    // The frame's recorded layout size (995 x 650 until its first resize).
    virtual QSize layoutSize() const = 0;

    // The toolbar's month picker.
    virtual OleDateTime pickerDateTime() const = 0;
    virtual void setPickerDateTime(const OleDateTime& date) = 0;
    virtual void SetPickerFormat() = 0;
};

}  // namespace krx
