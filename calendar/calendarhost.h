#pragma once
// What the calendar and the side panes need from the main frame. The frame
// implements it; the views never include the frame itself.
#include <QSize>
#include <string>

#include "storage/meetingstore.h"
#include "storage/oledate.h"

namespace krx {

class CalendarHost {
public:
    virtual ~CalendarHost() = default;

    virtual MeetingStore& store() = 0;
    // The frame's recorded layout size (995 x 650 until its first resize).
    virtual QSize layoutSize() const = 0;

    // The toolbar's month picker.
    virtual OleDateTime pickerDateTime() const = 0;
    virtual void setPickerDateTime(const OleDateTime& date) = 0;
    virtual void SetPickerFormat() = 0;

    // The Quick View pane's "Export Meeting" entry.
    virtual bool panesReady() const = 0;
    virtual bool exportEntryShown() const = 0;
    virtual void showExportEntry() = 0;
    virtual void hideExportEntry() = 0;

    // Meeting commands.
    virtual void AddMeetingAt(const OleDateTime& date) = 0;
    virtual void ModifyMeetingById(const std::string& id) = 0;
    virtual void DeleteMeetingById(const std::string& id) = 0;
    virtual void ViewMeeting(const std::string& id) = 0;
    virtual void AddToQuickView(const std::string& id) = 0;

    // A write that failed (for example during a drag): tell the user.
    virtual void reportStoreFailure(const StoreStatus& status) = 0;
};

}  // namespace krx
