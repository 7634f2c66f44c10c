#pragma once
// How the main frame opens the meeting sheet for a meeting: as a wizard for a
// new meeting, or as a tabbed sheet to change one.
#include <QString>
#include <functional>
#include <string>

#include "storage/meetingstore.h"

class QWidget;

namespace krx {

enum class SheetResult { Finish, Ok, Cancel };

struct SheetRequest {
    std::string meetingId;
    bool wizard = false;  // true: the Add wizard; false: the "Modify Meeting" sheet
    QString caption;
};

// Opens the sheet modally and returns how it ended.
// A write that fails goes to `reportFailure`.
using SheetFailureReporter = std::function<void(const StoreStatus&)>;
SheetResult RunMeetingSheet(MeetingStore& store, const SheetFailureReporter& reportFailure,
                            const SheetRequest& request, QWidget* parent);

}  // namespace krx
