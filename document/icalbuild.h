#pragma once
// The parts of the iCalendar export that the meeting mapping builds on: the
// calendar, the readable event and its tasks. libical types, so only the
// document layer's own files include this.
#include <libical/ical.h>

#include <ctime>
#include <string>

#include "document/exportdocument.h"

namespace krx {

// A VCALENDAR with VERSION, PRODID and CALSCALE.
icalcomponent* NewExportCalendar();
// The event as Export Meeting writes it (`meeting.start` must be set).
icalcomponent* NewExportEvent(const MeetingExport& meeting, const std::string& uid, std::time_t now);
// One VTODO per todo, RELATED-TO the event `eventUid`.
void AddExportTodos(icalcomponent* calendar, const MeetingExport& meeting, const std::string& eventUid,
                    std::time_t now);
// The calendar's text; frees `calendar`.
std::string TakeCalendarText(icalcomponent* calendar);

}  // namespace krx
