/*
 * Builds iCalendar text with libical: one event for the meeting and one to-do for each of its
 * entries, tied to the event by its UID. The UIDs come from the meeting id and the entry's
 * position alone, so exporting an unchanged meeting again yields the same ones. The tree is
 * assembled under a single calendar component, then printed and released.
 */
#include "calendar/export/exportical.h"

#include <libical/ical.h>

#include <cstdlib>
#include <memory>

namespace krx {

std::string ExportEventUid(std::string_view meetingId) {
    return "kestrix-meeting-" + std::string(meetingId);
}

std::string ExportTodoUid(std::string_view meetingId, std::size_t todoIndex) {
    return ExportEventUid(meetingId) + "-todo-" + std::to_string(todoIndex + 1);
}

// iCalendar ranks 1 as highest and 9 as lowest, with 0 for undefined; an unknown value falls to 0.
int ExportTodoPriority(std::int32_t priority) {
    switch (priority) {
    case High: return 1;
    case Medium: return 5;
    case Low: return 9;
    default: return 0;
    }
}

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// With no zone the time is written without a UTC mark, so 09:00 reads as 09:00 local time wherever
// the file is opened.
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

}  // namespace

std::string ExportICalendar(const MeetingExport& m, std::time_t now) {
    const icaltimetype stamp = icaltime_from_timet_with_zone(now, 0, icaltimezone_get_utc_timezone());
    // Only the calendar has an owning pointer. Properties and components added below pass to their
    // parent, so freeing the calendar frees the whole tree, and the raw pointers must not be freed
    // separately.
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Halcyra//Kestrix 4.0 Beta//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));

    const std::string eventUid = ExportEventUid(m.id);
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(event, icalproperty_new_uid(eventUid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    if (m.start) icalcomponent_add_property(event, icalproperty_new_dtstart(FloatingTime(*m.start)));
    icalcomponent_add_property(event, icalproperty_new_summary(m.title.c_str()));
    if (!m.venue.empty()) icalcomponent_add_property(event, icalproperty_new_location(m.venue.c_str()));
    icalcomponent_add_property(event, icalproperty_new_description(ExportPlainText(m).c_str()));
    icalcomponent_add_component(calendar.get(), event);

    for (std::size_t i = 0; i < m.todos.size(); ++i) {
        const ExportTodoEntry& t = m.todos[i];
        icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
        icalcomponent_add_property(todo, icalproperty_new_uid(ExportTodoUid(m.id, i).c_str()));
        icalcomponent_add_property(todo, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(todo, icalproperty_new_summary(t.text.c_str()));
        icalcomponent_add_property(todo, icalproperty_new_relatedto(eventUid.c_str()));
        // Zero means no priority, so the property is left out instead of being written as 0.
        if (const int priority = ExportTodoPriority(t.priority)) {
            icalcomponent_add_property(todo, icalproperty_new_priority(priority));
        }
        icalcomponent_add_property(todo, icalproperty_new_status(t.done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
        if (t.done) icalcomponent_add_property(todo, icalproperty_new_percentcomplete(100));
        icalcomponent_add_component(calendar.get(), todo);
    }

    // The _r variant hands over a buffer the caller must free, hence the copy before free(). A
    // null result becomes an empty string.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace krx
