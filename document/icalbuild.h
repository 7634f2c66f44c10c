#pragma once
// The parts of the iCalendar export that the meeting mapping builds on: the
// calendar, the readable event and its tasks. libical types, so only the
// document layer's own files include this.
#include <libical/ical.h>

#include <ctime>
#include <functional>
#include <string>

#include "document/exportdocument.h"

namespace krx {

// A VCALENDAR with VERSION, PRODID and CALSCALE.
icalcomponent* NewExportCalendar();
// The event as Export Meeting writes it, without its attendees
// (`meeting.start` must be set).
icalcomponent* NewExportEvent(const MeetingExport& meeting, const std::string& uid, std::time_t now);
// The property's text appended to `out`; frees `property`.
void AppendProperty(std::string& out, icalproperty* property);
// The meeting's whole calendar text appended to `out`: the event with its
// attendees, then `moreEventProperties` inside the event, then (when
// `withTodos`) one VTODO per todo RELATED-TO the event.
void ExportCalendarText(std::string& out, const MeetingExport& meeting, const std::string& uid, std::time_t now,
                        bool withTodos, const std::function<void(std::string&)>& moreEventProperties);

}  // namespace krx
