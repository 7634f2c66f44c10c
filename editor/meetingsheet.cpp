#include "editor/meetingsheet.h"

namespace krx {
namespace {
SheetRunner& Runner() {
    static SheetRunner runner;
    return runner;
}
}  // namespace

SheetResult RunMeetingSheet(CalendarHost& host, const SheetRequest& request, QWidget* parent) {
    (void)host;
    (void)parent;
    if (Runner()) return Runner()(request);
    // Until the five-page sheet exists, a new meeting is kept as it was made
    // (its date from the picker) and a change is a no-op.
    return request.wizard ? SheetResult::Finish : SheetResult::Cancel;
}

void SetMeetingSheetRunner(SheetRunner runner) { Runner() = std::move(runner); }

}  // namespace krx
