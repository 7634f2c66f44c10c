#include "editor/meetingsheet.h"

#include "editor/interimsheet.h"
#include "res/dialogs.h"

namespace krx {
SheetResult RunMeetingSheet(MeetingStore& store, const SheetFailureReporter& reportFailure,
                            const SheetRequest& request, QWidget* parent) {
    CInterimMeetingSheet sheet(store, reportFailure, request.meetingId, request.wizard, request.caption, parent);
    if (CurrentDialogs().Exec(sheet) != QDialog::Accepted) return SheetResult::Cancel;
    return request.wizard ? SheetResult::Finish : SheetResult::Ok;
}


}  // namespace krx
