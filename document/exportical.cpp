#include "document/exportical.h"

#include <libical/ical.h>

#include <cstdlib>
#include <optional>

#include "document/icalbuild.h"

namespace krx {

std::string ExportEventUid(std::string_view meetingId) {
    return "kestrix-meeting-" + std::string(meetingId);
}

std::string ExportTodoUid(std::string_view meetingId, std::size_t todoIndex) {
    return ExportEventUid(meetingId) + "-todo-" + std::to_string(todoIndex + 1);
}

int ExportTodoPriority(std::int32_t priority) {
    switch (priority) {
    case High: return 1;
    case Medium: return 5;
    case Low: return 9;
    default: return 0;
    }
}

namespace {

icaltimetype FloatingTime(const DateParts& p) {
    icaltimetype t = icaltime_null_time();
    t.year = p.year;
    t.month = p.month;
    t.day = p.day;
    t.hour = p.hour;
    t.minute = p.minute;
    t.second = p.second;
    t.is_date = 0;
    t.zone = nullptr;  // floating
    return t;
}

// The end: half an hour after the last agenda item on the meeting's day, or
// an hour after the start when there is none. An end must come after the
// start, so a day whose items all end by the start counts as having none.
icaltimetype EventEnd(const MeetingExport& m, const ExportEntries& entries, const icaltimetype& start) {
    std::optional<icaltimetype> last;
    entries.AgendaTimes([&](const std::optional<DateParts>& at) {
        // Entries without a time or on another day do not count, so an item after midnight does
        // not move the end.
        if (!at || at->year != m.start->year || at->month != m.start->month || at->day != m.start->day) return;
        const icaltimetype time = FloatingTime(*at);
        // Keeps the latest time, not the last in list order: 10:00, 14:00 and 11:30 leave 14:00,
        // and the event ends at 14:30.
        if (!last || icaltime_compare(time, *last) > 0) last = time;
    });
    icaltimetype end = last.value_or(start);
    icaltime_adjust(&end, 0, last ? 0 : 1, last ? 30 : 0, 0);
    // With a start at 15:00, a latest item at 14:00 would end the event at 14:30, so 16:00 is
    // used; one at 14:45 gives 15:15 and stays.
    if (icaltime_compare(end, start) <= 0) {
        end = start;
        icaltime_adjust(&end, 0, 1, 0, 0);
    }
    return end;
}

// A property's text as libical writes it; frees `property`.
std::string PropertyText(icalproperty* property) {
    // The _r calls of libical return a buffer the caller must free, apart from the property
    // itself. A property's text ends with its line break, so WriteTodos can write it raw as a
    // whole line.
    char* text = icalproperty_as_ical_string_r(property);
    std::string out = text ? text : "";
    std::free(text);
    icalproperty_free(property);
    return out;
}

}  // namespace

std::string ExportAttendeeAddress(std::size_t attendeeIndex) {
    return "mailto:attendee-" + std::to_string(attendeeIndex + 1) + "@kestrix.invalid";
}

std::string ExportICalendarRefusal(const MeetingExport& m) {
    // The same test under which ExportICalendar returns empty; keep the two alike.
    if (m.start) return {};
    return "its stored date is not a valid date, and a calendar event must have a start";
}

// The caller owns the result; adding a property hands that property to the component, which frees
// it with itself.
icalcomponent* NewExportCalendar() {
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Halcyra//Kestrix 4.0 Beta//EN"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    return calendar;
}

icalcomponent* NewExportEvent(const MeetingExport& m, const ExportEntries& entries, const std::string& uid,
                              std::time_t now) {
    const icaltimetype stamp = icaltime_from_timet_with_zone(now, 0, icaltimezone_get_utc_timezone());
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    const icaltimetype start = FloatingTime(*m.start);
    icalcomponent_add_property(event, icalproperty_new_dtstart(start));
    icalcomponent_add_property(event, icalproperty_new_dtend(EventEnd(m, entries, start)));
    icalcomponent_add_property(event, icalproperty_new_summary(m.title.c_str()));
    if (!m.venue.empty()) icalcomponent_add_property(event, icalproperty_new_location(m.venue.c_str()));
    return event;
}

ParameterText::ParameterText(icalparameter* parameter) : parameter_(parameter) {}
ParameterText::~ParameterText() { icalparameter_free(parameter_); }

std::string ParameterText::Text() const {
    char* text = icalparameter_as_ical_string_r(parameter_);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

std::string ParameterText::Of(const char* value) {
    // The setter must fit the parameter's kind. The value stays set, so a later Text() gives it
    // again.
    if (icalparameter_isa(parameter_) == ICAL_X_PARAMETER)
        icalparameter_set_xvalue(parameter_, value);
    else
        icalparameter_set_cn(parameter_, value);
    return Text();
}

namespace {

// One ATTENDEE per attendee. The CN parameter comes from libical, one
// parameter object set to each name in turn (the name may need quoting).
void WriteAttendees(ICalWriter& out, const ExportEntries& entries) {
    ParameterText cn(icalparameter_new_cn(""));
    // The temporary frees its parameter at the end of the statement; the string is a copy and
    // stays valid.
    const std::string cutype = ParameterText(icalparameter_new_cutype(ICAL_CUTYPE_INDIVIDUAL)).Text();
    const std::string rsvp = ParameterText(icalparameter_new_rsvp(ICAL_RSVP_FALSE)).Text();
    std::size_t i = 0;
    std::string head;
    entries.Attendees([&](const std::string& name) {
        // A parameter value cannot hold a line break, so the name is brought onto one line first.
        head = "ATTENDEE;" + cn.Of(OneLineTitle(name).c_str()) + ";" + cutype + ";" + rsvp;
        out.BeginProperty(head);
        out.Verbatim(ExportAttendeeAddress(i++));
        out.EndProperty();
    });
}

// One VTODO per todo, RELATED-TO the event. The lines that are the same for
// every todo are libical's own text, made once.
void WriteTodos(ICalWriter& out, const ExportEntries& entries, const std::string& eventUid, std::time_t now) {
    const icaltimetype stamp = icaltime_from_timet_with_zone(now, 0, icaltimezone_get_utc_timezone());
    const auto [begin, end] = OpenComponentText(icalcomponent_new(ICAL_VTODO_COMPONENT));
    const std::string dtstamp = PropertyText(icalproperty_new_dtstamp(stamp));
    const std::string completed = PropertyText(icalproperty_new_status(ICAL_STATUS_COMPLETED));
    const std::string needsAction = PropertyText(icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
    const std::string percent = PropertyText(icalproperty_new_percentcomplete(100));
    std::size_t i = 0;
    entries.Todos([&](const ExportTodoEntry& t) {
        if (!out.ok()) return;
        out.Raw(begin);
        out.BeginProperty("UID");
        out.Text(eventUid);
        out.Text("-todo-" + std::to_string(++i));
        out.EndProperty();
        out.Raw(dtstamp);
        out.BeginProperty("SUMMARY");
        out.Text(t.text);
        out.EndProperty();
        out.BeginProperty("RELATED-TO");
        out.Text(eventUid);
        out.EndProperty();
        // Stored values outside the three known ones give 0, and the line is then left out.
        if (const int priority = ExportTodoPriority(t.priority)) {
            out.BeginProperty("PRIORITY");
            out.Verbatim(std::to_string(priority));
            out.EndProperty();
        }
        out.Raw(t.done ? completed : needsAction);
        if (t.done) out.Raw(percent);
        out.Raw(end);
    });
}

}  // namespace

std::pair<std::string, std::string> OpenComponentText(icalcomponent* component) {
    char* text = icalcomponent_as_ical_string_r(component);
    icalcomponent_free(component);
    std::string whole = text ? text : "";
    std::free(text);
    // The last line is the END line: what follows goes before it.
    std::size_t end = whole.size() >= 2 ? whole.rfind("\r\n", whole.size() - 3) : std::string::npos;
    // The search starts before the final line break and finds the one ahead of the END line. For
    // an empty VTODO, 24 bytes long, it starts at 21 and finds 11, so the cut is at 13. With no
    // earlier break the whole text becomes the second part.
    end = end == std::string::npos ? 0 : end + 2;
    return {whole.substr(0, end), whole.substr(end)};
}

void WriteExportCalendar(ICalWriter& out, const MeetingExport& m, const ExportEntries& entries, const std::string& uid,
                         std::time_t now, bool withTodos, const std::function<void(ICalWriter&)>& moreEventProperties) {
    // Written a part at a time as it is made: a meeting with long lists is
    // never held as a tree of components, nor as text.
    const auto [calendarHead, calendarEnd] = OpenComponentText(NewExportCalendar());
    const auto [eventHead, eventEnd] = OpenComponentText(NewExportEvent(m, entries, uid, now));
    out.Raw(calendarHead);
    out.Raw(eventHead);
    out.BeginProperty("DESCRIPTION");
    WritePlainText(m, entries, [&](std::string_view piece) { out.Text(piece); });
    out.EndProperty();
    WriteAttendees(out, entries);
    if (moreEventProperties) moreEventProperties(out);
    out.Raw(eventEnd);
    if (withTodos) WriteTodos(out, entries, uid, now);
    out.Raw(calendarEnd);
}

std::string ExportICalendar(const MeetingExport& m, std::time_t now) {
    if (!m.start) return {};
    std::string out;
    ICalWriter writer([&](std::string_view bytes) {
        out.append(bytes);
        return true;
    });
    WriteExportCalendar(writer, m, HeldExportEntries(m), ExportEventUid(m.id), now, true, {});
    // The writer may still hold bytes, so it must be flushed before `out` is returned.
    writer.Flush();
    return out;
}

}  // namespace krx
