#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "compactstring.h"
#include "oledate.h"

namespace krx {

using MeetingId = std::string;  // 16 ASCII digits: yyyyMMddhhmmss + "10"

// The texts are compact strings: a large folder keeps hundreds of thousands
// of records in memory, and most of their texts fit inside the string itself.
struct MeetingRecord {
    CompactString id;        // empty: "no such meeting"
    CompactString reference; // shown as "Meeting Id"
    OleDateTime date = OleDateTime::Now();
    CompactString title;
    CompactString venue;
    CompactString presidedBy;
    CompactString notes;
    std::int32_t iconIndex = 0;

    bool isBlank() const { return id.empty(); }
};

// Formats a local date-time as a meeting id ("%04d%02d%02d%02d%02d%02d10").
MeetingId FormatMeetingId(const DateParts& localTime);
// The id for the current local time.
MeetingId NewMeetingId();

// True when `id` may be used inside a file name: not empty, not "." or "..",
// no directory separator, no NUL or other control character. The same holds
// for the id with its surrounding spaces removed, since item file names are
// built from that form.
bool IsSafeMeetingId(std::string_view id);

// True when `id` may be the key of a stored meeting: safe as above and
// without surrounding white space. Item files and deleting use the trimmed
// id, so a padded key would name (and delete) another meeting's files.
bool IsStorableMeetingId(std::string_view id);

// Strips leading and trailing white space (as used when building item file names).
std::string TrimmedId(std::string_view id);

}  // namespace krx
