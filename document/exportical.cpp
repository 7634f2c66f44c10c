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
icaltimetype EventEnd(const MeetingExport& m, const icaltimetype& start) {
    std::optional<icaltimetype> last;
    for (const ExportAgendaEntry& e : m.agenda) {
        if (!e.at || e.at->year != m.start->year || e.at->month != m.start->month || e.at->day != m.start->day)
            continue;
        const icaltimetype at = FloatingTime(*e.at);
        if (!last || icaltime_compare(at, *last) > 0) last = at;
    }
    icaltimetype end = last.value_or(start);
    icaltime_adjust(&end, 0, last ? 0 : 1, last ? 30 : 0, 0);
    if (icaltime_compare(end, start) <= 0) {
        end = start;
        icaltime_adjust(&end, 0, 1, 0, 0);
    }
    return end;
}

}  // namespace

std::string ExportAttendeeAddress(std::size_t attendeeIndex) {
    return "mailto:attendee-" + std::to_string(attendeeIndex + 1) + "@kestrix.invalid";
}

std::string ExportICalendarRefusal(const MeetingExport& m) {
    if (m.start) return {};
    return "its stored date is not a valid date, and a calendar event must have a start";
}

icalcomponent* NewExportCalendar() {
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Halcyra//Kestrix 4.0 Beta//EN"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    return calendar;
}

icalcomponent* NewExportEvent(const MeetingExport& m, const std::string& uid, std::time_t now) {
    const icaltimetype stamp = icaltime_from_timet_with_zone(now, 0, icaltimezone_get_utc_timezone());
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    const icaltimetype start = FloatingTime(*m.start);
    icalcomponent_add_property(event, icalproperty_new_dtstart(start));
    icalcomponent_add_property(event, icalproperty_new_dtend(EventEnd(m, start)));
    icalcomponent_add_property(event, icalproperty_new_summary(m.title.c_str()));
    if (!m.venue.empty()) icalcomponent_add_property(event, icalproperty_new_location(m.venue.c_str()));
    icalcomponent_add_property(event, icalproperty_new_description(ExportPlainText(m).c_str()));
    return event;
}

void AppendProperty(std::string& out, icalproperty* property) {
    char* text = icalproperty_as_ical_string_r(property);
    if (text) out += text;
    std::free(text);
    icalproperty_free(property);
}

void AppendExportAttendees(std::string& out, const MeetingExport& m) {
    for (std::size_t i = 0; i < m.attendees.size(); ++i) {
        icalproperty* attendee = icalproperty_new_attendee(ExportAttendeeAddress(i).c_str());
        icalproperty_add_parameter(attendee, icalparameter_new_cn(OneLineTitle(m.attendees[i]).c_str()));
        icalproperty_add_parameter(attendee, icalparameter_new_cutype(ICAL_CUTYPE_INDIVIDUAL));
        icalproperty_add_parameter(attendee, icalparameter_new_rsvp(ICAL_RSVP_FALSE));
        AppendProperty(out, attendee);
    }
}

void AppendExportTodos(std::string& out, const MeetingExport& m, const std::string& eventUid, std::time_t now) {
    const icaltimetype stamp = icaltime_from_timet_with_zone(now, 0, icaltimezone_get_utc_timezone());
    for (std::size_t i = 0; i < m.todos.size(); ++i) {
        const ExportTodoEntry& t = m.todos[i];
        icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
        icalcomponent_add_property(todo, icalproperty_new_uid((eventUid + "-todo-" + std::to_string(i + 1)).c_str()));
        icalcomponent_add_property(todo, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(todo, icalproperty_new_summary(t.text.c_str()));
        icalcomponent_add_property(todo, icalproperty_new_relatedto(eventUid.c_str()));
        if (const int priority = ExportTodoPriority(t.priority)) {
            icalcomponent_add_property(todo, icalproperty_new_priority(priority));
        }
        icalcomponent_add_property(todo, icalproperty_new_status(t.done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
        if (t.done) icalcomponent_add_property(todo, icalproperty_new_percentcomplete(100));
        char* text = icalcomponent_as_ical_string_r(todo);
        if (text) out += text;
        std::free(text);
        icalcomponent_free(todo);
    }
}

std::pair<std::string, std::string> OpenComponentText(icalcomponent* component) {
    char* text = icalcomponent_as_ical_string_r(component);
    icalcomponent_free(component);
    std::string whole = text ? text : "";
    std::free(text);
    // The last line is the END line: what follows goes before it.
    std::size_t end = whole.size() >= 2 ? whole.rfind("\r\n", whole.size() - 3) : std::string::npos;
    end = end == std::string::npos ? 0 : end + 2;
    return {whole.substr(0, end), whole.substr(end)};
}

void ExportCalendarText(std::string& out, const MeetingExport& m, const std::string& uid, std::time_t now,
                        bool withTodos, const std::function<void(std::string&)>& moreEventProperties) {
    // Written a part at a time, each freed once it is text: a meeting with
    // long lists never has them as a tree of components and as text at once.
    auto [calendarHead, calendarEnd] = OpenComponentText(NewExportCalendar());
    auto [eventHead, eventEnd] = OpenComponentText(NewExportEvent(m, uid, now));
    out += calendarHead;
    out += eventHead;
    AppendExportAttendees(out, m);
    if (moreEventProperties) moreEventProperties(out);
    out += eventEnd;
    if (withTodos) AppendExportTodos(out, m, uid, now);
    out += calendarEnd;
}

std::string ExportICalendar(const MeetingExport& m, std::time_t now) {
    if (!m.start) return {};
    std::string out;
    ExportCalendarText(out, m, ExportEventUid(m.id), now, true, {});
    return out;
}

}  // namespace krx
