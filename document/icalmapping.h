#pragma once
// A meeting with its items as iCalendar, and iCalendar from any calendar
// program as meetings: the one mapping that Export Meeting, importing and
// calendar sync share. Written and read with libical; no widgets.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "document/icalwriter.h"
#include "storage/meetingstore.h"

namespace krx {

// One meeting's files as bytes (`files.id` set) as a VCALENDAR with one
// VEVENT (UID `uid`): the readable fields Export Meeting writes, plus the
// whole record in X-KESTRIX-... properties (the fields one by one, and each
// file's exact bytes in base64) so that reading it back gives the same
// files byte for byte. `withTodos` adds each todo as a VTODO RELATED-TO the
// event; without, the event stands alone (a calendar collection's resource
// holds one kind of component). Empty when the meeting file is missing or
// damaged, or its date is not a valid date (an event needs a start).
std::string MeetingToICalendar(const MeetingFiles& files, const std::string& uid, bool withTodos);
// The same with `now` as the stamp (DTSTAMP).
std::string MeetingToICalendar(const MeetingFiles& files, const std::string& uid, bool withTodos, std::time_t now);

// The same text handed to `sink` a slice at a time as it is made (about a
// megabyte each), for a meeting whose text is many times its files' size:
// it is never held whole, and the lists are read from `files` an entry at a
// time rather than held decoded beside them. A failed sink ends it early.
struct ICalendarWritten {
    bool made = false;     // false: nothing to write (as the empty text above)
    bool written = false;  // all of it went to the sink
    bool damaged = false;  // an item file broke off: the file holds what could be read
};
ICalendarWritten WriteMeetingICalendar(const MeetingFiles& files, const std::string& uid, bool withTodos,
                                       std::time_t now, const ExportSink& sink);

struct ImportedMeeting {
    std::string uid;
    std::string occurrence;  // empty unless it came from a recurrence
    // The id is empty (the caller chooses it; the meeting file holds an
    // empty id, or for our own files the id they had); the five files'
    // bytes as the store writes them. An item list the event says nothing
    // of is missing (nullopt): an update leaves that list as it is.
    MeetingFiles files;
    bool exact = false;        // true when our X-KESTRIX record gave the exact bytes
    bool unknownZone = false;  // its TZID named no zone: taken as floating
    std::string originalId;    // the meeting id our X-KESTRIX record names (empty for other programs' events)
};

struct ICalendarRead {
    std::vector<ImportedMeeting> meetings;
    std::vector<std::string> skipped;  // one reason per skipped component
    int unknownZones = 0;              // meetings whose TZID named no zone
    std::string error;                 // non-empty: not iCalendar at all (nothing read)
};

// Every VEVENT (each occurrence of a repeating one) and every VTODO related
// to one of them. Components that cannot be taken are skipped with a reason.
ICalendarRead ReadICalendar(std::string_view text);

// The largest text that ReadICalendar takes; a larger one is refused.
inline constexpr std::size_t kMaxICalendarBytes = std::size_t{64} << 20;

// `files` with the meeting file's stored id replaced by `id` (every other
// byte kept).
MeetingFiles WithMeetingId(const MeetingFiles& files, const MeetingId& id);

// Base64 (RFC 4648, with padding) of bytes, and back; nullopt for text that
// is not base64.
std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace krx
