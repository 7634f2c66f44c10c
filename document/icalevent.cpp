#include "document/icalevent.h"

#include <cstdio>
#include <ctime>

#include "document/exportdocument.h"
#include "document/icalrecord.h"
#include "storage/meetingstore.h"
#include "storage/textcodec.h"

namespace krx {

ZoneTable::~ZoneTable() {
    // The 1 frees the struct itself and the VTIMEZONE it holds, so pointers that Find gave out
    // from this table end here.
    for (auto& [tzid, zone] : zones_) icaltimezone_free(zone, 1);
}

// The first definition of a TZID wins: a second one is freed and reported as false, so zones
// already handed out stay valid. The component is used up on failure too, and the caller must not
// free it in either case.
bool ZoneTable::Add(icalcomponent* vtimezone) {
    icaltimezone* zone = icaltimezone_new();
    // A zone that refuses the component has not taken it over, so both are freed here; further
    // down, freeing the zone frees the component with it.
    if (!icaltimezone_set_component(zone, vtimezone)) {
        icaltimezone_free(zone, 1);
        icalcomponent_free(vtimezone);
        return false;
    }
    const char* tzid = icaltimezone_get_tzid(zone);
    if (!tzid || zones_.contains(std::string_view(tzid))) {
        icaltimezone_free(zone, 1);
        return false;
    }
    zones_.emplace(tzid, zone);
    return true;
}

// The file's own definition comes before libical's, so a file may give a well-known name its own
// rules. The result belongs to the table or to libical, not to the caller.
icaltimezone* ZoneTable::Find(const char* tzid) const {
    if (!tzid || !*tzid) return nullptr;
    if (const auto found = zones_.find(std::string_view(tzid)); found != zones_.end()) return found->second;
    // Files that name a zone without defining it use its Olson name.
    if (icaltimezone* zone = icaltimezone_get_builtin_timezone(tzid)) return zone;
    return icaltimezone_get_builtin_timezone_from_tzid(tzid);
}

// Dates and UTC times come back untouched. For other times the result has a zone when the TZID is
// found and is floating when there is no TZID or it names nothing. The flag is set to true but not
// cleared, so the caller starts it at false; it may be null when the caller does not need to know.
icaltimetype ZonedTime(icalproperty* property, icaltimetype value, const ZoneTable& zones, bool* unknownZone) {
    if (value.is_date || icaltime_is_utc(value)) return value;
    // Cleared first, so that a time without a TZID is floating whatever zone the value came with.
    value.zone = nullptr;
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (!tzid) return value;
    value.zone = zones.Find(icalparameter_get_tzid(tzid));
    if (!value.zone && unknownZone) *unknownZone = true;
    return value;
}

// A zoned 14:00 UTC on a machine two hours ahead is stored as 16:00, while a floating 14:00 stays
// 14:00 on any machine.
OleDateTime LocalStart(const icaltimetype& start) {
    if (start.is_date) return OleDateTime::FromParts(start.year, start.month, start.day);
    if (!start.zone) {
        return OleDateTime::FromParts(start.year, start.month, start.day, start.hour, start.minute, start.second);
    }
    // The wall clock of the machine's own zone (TZ) at that instant.
    const std::time_t instant = icaltime_as_timet_with_zone(start, start.zone);
    std::tm local{};
    // An instant that cannot be put into calendar fields gives an invalid date, which callers find
    // with isValid().
    if (!::localtime_r(&instant, &local)) return OleDateTime(0, static_cast<std::int32_t>(DateStatus::Invalid));
    return OleDateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                  local.tm_sec);
}

// Zoned times are brought to UTC so that one instant has one key, whichever zone it is written in:
// 09:00 on 5 March 2024 in a zone an hour ahead of UTC gives "20240305T080000Z". These keys are
// matched against earlier imports, so a change of format would stop repeated events from finding
// their meetings.
std::string OccurrenceKey(const icaltimetype& start) {
    char text[32];
    if (start.is_date) {
        std::snprintf(text, sizeof text, "%04d%02d%02d", start.year, start.month, start.day);
        return text;
    }
    icaltimetype t = start;
    // Remembered before the conversion, because it decides the closing "Z": a floating time has no
    // instant and must not claim to be UTC.
    const bool zoned = t.zone != nullptr;
    if (zoned) t = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d%s", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, zoned ? "Z" : "");
    return text;
}

namespace {

// A text for one line of a meeting: line breaks and tabs become blanks,
// other control characters go, surrounding blanks too.
std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The CR of a CR LF pair is dropped and its LF makes the blank, so "a\r\nb" becomes "a b"
        // with one blank, not two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        // Bytes from 0x80 up pass the test below, which keeps UTF-8 sequences whole.
        if (c == '\r' || c == '\n' || c == '\t') out += ' ';
        else if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
    }
    const std::size_t first = out.find_first_not_of(' ');
    // Text of nothing but blanks comes back empty, and callers can test for that alone.
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// Notes keep their lines, stored with CR LF; control characters other
// than tabs go.
std::string NotesText(std::string_view text) {
    // CR LF, a lone CR and a lone LF each end up as one CR LF: "a\nb\r\n" becomes "a\r\nb\r\n".
    // The extra sixteenth reserved leaves room for the LFs that grow.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\r' || c == '\n') out += "\r\n";
        else if (c == '\t' || (c >= 0x20 && c != 0x7F)) out += static_cast<char>(c);
    }
    return out;
}

// Checks a text value and cleans it into `out`; the reason when it cannot be taken.
std::string TakeText(const char* raw, std::string_view what, std::size_t limit, bool notes, std::string& out) {
    // A missing property counts as empty text and is accepted. The limit is on the raw bytes,
    // before cleaning, and a text of exactly `limit` bytes still passes. On a refusal `out` keeps
    // what it had.
    const std::string_view text = raw ? raw : "";
    if (text.size() > limit)
        return "its " + std::string(what) + " is longer than " + std::to_string(limit) + " bytes";
    if (!IsValidUtf8(text)) return "its " + std::string(what) + " is not UTF-8 text";
    out = notes ? NotesText(text) : OneLine(text);
    return {};
}

// The same into a meeting's field.
std::string TakeText(const char* raw, std::string_view what, std::size_t limit, bool notes, CompactString& out) {
    std::string text;
    std::string reason = TakeText(raw, what, limit, notes, text);
    if (reason.empty()) out = text;
    return reason;
}

// The CN parameter is preferred; without one the calendar address stands in, less its "mailto:".
// The result may be empty, and ReadEventFields then leaves the attendee out.
std::string AttendeeName(icalproperty* attendee) {
    const char* cn = icalproperty_get_parameter_as_string(attendee, "CN");
    if (cn && *cn) return cn;
    std::string address = icalproperty_get_attendee(attendee) ? icalproperty_get_attendee(attendee) : "";
    if (address.size() >= 7 && (address.compare(0, 7, "mailto:") == 0 || address.compare(0, 7, "MAILTO:") == 0))
        address.erase(0, 7);
    return address;
}

}  // namespace

// Stops at the first text that is refused, with the record filled only up to there, so the caller
// has to look at `reason` before using it. The id is left empty and the date unset for the caller
// to supply.
EventFields ReadEventFields(icalcomponent* event) {
    EventFields f;
    MeetingRecord& r = f.record;
    r.id.clear();
    if (!(f.reason = TakeText(icalcomponent_get_summary(event), "SUMMARY", kMaxImportedLine, false, r.title)).empty())
        return f;
    if (r.title.empty()) r.title = "No Subject";
    if (!(f.reason = TakeText(icalcomponent_get_location(event), "LOCATION", kMaxImportedLine, false, r.venue)).empty())
        return f;
    if (!(f.reason = TakeText(icalcomponent_get_description(event), "DESCRIPTION", kMaxImportedNotes, true, r.notes))
             .empty())
        return f;
    // The organizer's CN is all that is used, not the address. Without a CN presidedBy stays
    // empty, which lets a later merge keep the name the meeting already has.
    if (icalproperty* organizer = icalcomponent_get_first_property(event, ICAL_ORGANIZER_PROPERTY)) {
        if (!(f.reason = TakeText(icalproperty_get_parameter_as_string(organizer, "CN"), "ORGANIZER",
                                  kMaxImportedLine, false, r.presidedBy))
                 .empty())
            return f;
    }
    for (icalproperty* a = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); a;
         a = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        // Tested before the name is read, so an oversized list is refused as a whole rather than
        // cut short.
        if (f.attendees.size() >= kMaxItemEntries) {
            f.reason = "it has more than " + std::to_string(kMaxItemEntries) + " attendees";
            return f;
        }
        std::string name;
        if (!(f.reason = TakeText(AttendeeName(a).c_str(), "ATTENDEE", kMaxImportedLine, false, name)).empty())
            return f;
        if (!name.empty()) f.attendees.push_back(std::move(name));
    }
    return f;
}

// All or nothing: one property of ours with no kind, an unknown kind or bad base64 rejects the
// record, as does a meeting file that fails its check or is absent. The item files are taken as
// bytes without being decoded here.
std::optional<ImportedMeeting> ReadOwnRecord(icalcomponent* event) {
    ImportedMeeting m;
    bool sawMeeting = false;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        if (!name || std::string_view(name) != kXFile) continue;
        const char* kind = icalproperty_get_parameter_as_string(p, kXKind);
        const char* value = icalproperty_get_x(p);
        std::optional<std::string> bytes = Base64Decode(value ? value : "");
        if (!kind || !bytes) return std::nullopt;
        if (FileKindWord(std::nullopt) == kind) {
            MeetingRecord record;
            if (!CheckMeetingBytes(*bytes, record).empty()) return std::nullopt;
            // The id is taken from the checked record before the bytes are moved into the result.
            m.originalId = record.id;
            m.files.meeting = std::move(bytes);
            sawMeeting = true;
            continue;
        }
        bool known = false;
        for (ItemKind k : {ItemKind::Agenda, ItemKind::Attendees, ItemKind::Minutes, ItemKind::Todos}) {
            if (FileKindWord(k) != kind) continue;
            m.files.items[static_cast<std::size_t>(k)] = std::move(bytes);
            known = true;
        }
        if (!known) return std::nullopt;
    }
    if (!sawMeeting) return std::nullopt;
    m.exact = true;
    return m;
}

TodoItem ReadTodo(icalcomponent* todo, std::string& reason) {
    TodoItem t;
    reason = TakeText(icalcomponent_get_summary(todo), "SUMMARY", kMaxImportedLine, false, t.text);
    const icalproperty* priority = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY);
    const int p = priority ? icalproperty_get_priority(priority) : 0;
    // iCalendar counts 1 as the highest priority: 1 to 4 become High, 6 to 9 Low, and 5, 0
    // (undefined) or no PRIORITY become Medium.
    t.priority = p >= 1 && p <= 4 ? High : p >= 6 && p <= 9 ? Low : Medium;
    t.done = icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED ? 1 : 0;
    return t;
}

}  // namespace krx

namespace krx {

// Needs `meeting.files.meeting` to be set. When nothing differs the bytes stay exactly as read and
// `exact` stays true; otherwise only the meeting file is encoded anew, and the item files are left
// alone.
void ApplyReadableEdits(icalcomponent* event, const ZoneTable& zones, ImportedMeeting& meeting) {
    MeetingRecord record = DecodeMeeting(*meeting.files.meeting);
    bool changed = false;
    auto edit = [&](const char* value, CompactString& field) {
        std::string text;
        if (!TakeText(value, "", kMaxImportedLine, false, text).empty()) return;
        // The event shows the field as the export cleaned it, so the stored text is cleaned the
        // same way before comparing. Without this, a title holding a line break would look edited
        // on each import.
        if (text == OneLine(CleanExportText(field))) return;
        field = std::move(text);
        changed = true;
    };
    // An event without SUMMARY keeps the title, but one without LOCATION counts as having its
    // venue cleared.
    if (const char* summary = icalcomponent_get_summary(event)) edit(summary, record.title);
    const char* location = icalcomponent_get_location(event);
    edit(location ? location : "", record.venue);
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY)) {
        const OleDateTime start = LocalStart(ZonedTime(p, icalproperty_get_dtstart(p), zones, nullptr));
        // Compared by calendar parts, not by the raw number, so a start that reads the same keeps
        // its stored value.
        if (start.isValid() && start.parts() != record.date.parts()) {
            record.date = start;
            changed = true;
        }
    }
    if (!changed) return;
    meeting.files.meeting = EncodeMeeting(record);
    meeting.exact = false;
}

}  // namespace krx
