#pragma once
// Importing an iCalendar file into the meeting folder: every meeting written
// through the store (a failure leaves whole meetings or none), and an event
// imported before updating the meeting it made then. Plain C++; the
// program's File menu, dropping a file on its window and kestrix-tool share it.
#include <string>
#include <string_view>
#include <vector>

#include "storage/meetingstore.h"

namespace krx {

struct ImportLine {
    enum Kind { Added, Updated, Skipped };
    Kind kind = Skipped;
    std::string text;  // the meeting id, or why it was skipped
};

struct ImportResult {
    std::string error;  // non-empty: nothing was imported (not iCalendar, unreadable)
    std::vector<ImportLine> lines;
    int added = 0, updated = 0, skipped = 0;
    int unknownZones = 0;   // events whose TZID named no zone, taken as floating
    MeetingId first;        // the first meeting added or updated
    std::string warning;    // the record of imported events could not be kept
};

// `store` must be loaded. An event whose UID (and occurrence) an earlier
// import of this folder made into a meeting that still exists updates it:
// our own files replace its files whole; another program's event replaces
// title, start, venue and notes (and presided by, attendees and todos when
// it names any), keeping the rest. Our own export of a meeting of this
// folder updates that meeting.
ImportResult ImportICalendar(MeetingStore& store, std::string_view text);
// The same for a file; `error` says when it cannot be read.
ImportResult ImportICalendarFile(MeetingStore& store, const std::string& path);

// "added", "updated" or "skipped".
std::string_view ImportWord(ImportLine::Kind kind);

}  // namespace krx
