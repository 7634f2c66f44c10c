#pragma once
// The meeting as an iCalendar file: one event with the meeting's details and
// one task per todo, related to the event. Written by libical, so line
// folding and escaping follow the standard.
#include <ctime>
#include <string>
#include <string_view>

#include "document/exportdocument.h"

namespace krx {

// The event starts at the stored wall-clock time as a floating time (no time
// zone): meetings are kept without one, and a floating time shows the same
// hour in every calendar program, as the program itself does. `now` is the
// stamp of the file (DTSTAMP, in UTC). The start keeps the stored seconds.
// The event ends half an hour after the last agenda item on the meeting's
// day, or an hour after the start without one. Each attendee is an ATTENDEE
// with the name as CN; the program keeps no addresses, so its value is a
// placeholder address under the reserved .invalid domain (numbered, so that
// calendar programs keep the attendees apart), which no mail can reach.
// Lines end with CR LF. Empty for a meeting without a valid start: see
// ExportICalendarRefusal.
std::string ExportICalendar(const MeetingExport& meeting, std::time_t now);

// Why `meeting` cannot be an iCalendar event (an event needs a start, and a
// stored date that is not valid gives none); empty when it can.
std::string ExportICalendarRefusal(const MeetingExport& meeting);

// "mailto:attendee-N@kestrix.invalid" for attendee `attendeeIndex` (0-based).
std::string ExportAttendeeAddress(std::size_t attendeeIndex);

// The UIDs: stable for a meeting, so that importing a new export of the same
// meeting updates it instead of adding a copy.
std::string ExportEventUid(std::string_view meetingId);
std::string ExportTodoUid(std::string_view meetingId, std::size_t todoIndex);

// PRIORITY of a todo: 1 High, 5 Medium, 9 Low, 0 (undefined) for other stored values.
int ExportTodoPriority(std::int32_t priority);

}  // namespace krx
