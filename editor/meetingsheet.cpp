#include "editor/meetingsheet.h"

#include "editor/interimsheet.h"

namespace krx {
namespace {
SheetRunner& Runner() {
    static SheetRunner runner;
    return runner;
}
}  // namespace

SheetResult RunMeetingSheet(MeetingStore& store, const SheetFailureReporter& reportFailure,
                            const SheetRequest& request, QWidget* parent) {
    if (Runner()) return Runner()(request);
    CInterimMeetingSheet sheet(store, reportFailure, request.meetingId, request.wizard, request.caption, parent);
    if (sheet.exec() != QDialog::Accepted) return SheetResult::Cancel;
    return request.wizard ? SheetResult::Finish : SheetResult::Ok;
}

void SetMeetingSheetRunner(SheetRunner runner) { Runner() = std::move(runner); }

}  // namespace krx
