#pragma once
// The parts of the iCalendar export that the meeting mapping builds on: the
// calendar, the readable event and its tasks. libical types, so only the
// document layer's own files include this.
#include <libical/ical.h>

#include <ctime>
#include <functional>
#include <string>
#include <utility>

#include "document/exportdocument.h"
#include "document/icalwriter.h"

namespace krx {

// A VCALENDAR with VERSION, PRODID and CALSCALE.
icalcomponent* NewExportCalendar();
// The event as Export Meeting writes it, without its description and
// attendees (`meeting.start` must be set); its end from `entries`' agenda.
icalcomponent* NewExportEvent(const MeetingExport& meeting, const ExportEntries& entries, const std::string& uid,
                              std::time_t now);
// A component's text up to its END line, and that line; frees `component`.
std::pair<std::string, std::string> OpenComponentText(icalcomponent* component);

// One parameter object of libical's, set to value after value, for its
// text ("NAME=value", quoted where the value needs it). Owns `parameter`.
class ParameterText {
public:
    explicit ParameterText(icalparameter* parameter);
    ~ParameterText();
    ParameterText(const ParameterText&) = delete;
    ParameterText& operator=(const ParameterText&) = delete;
    std::string Text() const;
    // Sets the value (an X- parameter's, else a CN's) and gives the text.
    std::string Of(const char* value);

private:
    icalparameter* parameter_;
};

// The meeting's whole calendar to `out`: the event with its description and
// attendees, then `moreEventProperties` inside the event, then (when
// `withTodos`) one VTODO per todo RELATED-TO the event. The details come
// from `meeting`, the lists from `entries`.
void WriteExportCalendar(ICalWriter& out, const MeetingExport& meeting, const ExportEntries& entries,
                         const std::string& uid, std::time_t now, bool withTodos,
                         const std::function<void(ICalWriter&)>& moreEventProperties);

}  // namespace krx
