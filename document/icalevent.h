#pragma once
// Reading one parsed iCalendar event or task into a meeting's fields: the
// time zone rules, the text cleaning and the limits. libical types, so
// only the document layer's own files include this.
#include <libical/ical.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/icalmapping.h"
#include "storage/itemfiles.h"
#include "storage/meeting.h"

namespace krx {

// The time zones a file defines (its VTIMEZONEs), by TZID; a TZID not
// among them is looked up among libical's own zones.
class ZoneTable {
public:
    ZoneTable() = default;
    ZoneTable(const ZoneTable&) = delete;
    ZoneTable& operator=(const ZoneTable&) = delete;
    ~ZoneTable();
    // Takes the parsed VTIMEZONE (owned from then on); false when it has no TZID.
    bool Add(icalcomponent* vtimezone);
    // nullptr for a TZID that names no zone.
    icaltimezone* Find(const char* tzid) const;

private:
    std::map<std::string, icaltimezone*, std::less<>> zones_;
};

// The longest texts an event may bring: a title, venue, name or task of
// this many bytes is far beyond any real one; notes may be longer.
inline constexpr std::size_t kMaxImportedLine = 64 * 1024;
inline constexpr std::size_t kMaxImportedNotes = 1024 * 1024;
// The most meetings one repeating event makes.
inline constexpr std::size_t kMaxOccurrences = 1000;

// A time property's value with its zone set from its TZID (UTC stays UTC).
// `unknownZone` is set when the TZID names no zone (the time is then floating).
icaltimetype ZonedTime(icalproperty* property, icaltimetype value, const ZoneTable& zones, bool* unknownZone);
// The stored date for a start: the machine's wall clock for a zoned or UTC
// time, as it is for a floating one, 00:00 for a date. Invalid for times
// outside the years the store can hold.
OleDateTime LocalStart(const icaltimetype& start);
// The occurrence text of a start: "YYYYMMDD" for a date, UTC
// "YYYYMMDDTHHMMSSZ" for a zoned or UTC time, "YYYYMMDDTHHMMSS" floating.
std::string OccurrenceKey(const icaltimetype& start);

// One event's fields read into a meeting (date aside); empty `reason` when
// it can be taken, else why not.
struct EventFields {
    MeetingRecord record;
    std::vector<std::string> attendees;
    std::string reason;
};
EventFields ReadEventFields(icalcomponent* event);

// Our own record in the event, when it carries one whose bytes are sound.
std::optional<ImportedMeeting> ReadOwnRecord(icalcomponent* event);

// A task read as a todo; `reason` set when it cannot be taken.
TodoItem ReadTodo(icalcomponent* todo, std::string& reason);

}  // namespace krx

namespace krx {
// Our own record, changed where another program edited the event's title,
// venue or start since we wrote it (the record is then no longer exact).
void ApplyReadableEdits(icalcomponent* event, const ZoneTable& zones, ImportedMeeting& meeting);
}  // namespace krx
