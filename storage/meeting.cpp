/*
 * Builds meeting ids from local date-times and decides which ids may go into file names. The
 * checks work on views: the surrounding white space is cut off and the same character test runs on
 * what is left, so " .. " is refused although its raw form passes.
 */
#include "storage/meeting.h"

#include <cstdio>

namespace krx {

MeetingId FormatMeetingId(const DateParts& t) {
    char buffer[64];
    // The last field is the constant 10: 2024-03-05 09:07:02 gives 2024030509070210.
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, 10);
    return buffer;
}

MeetingId NewMeetingId() {
    const auto parts = OleDateTime::Now().parts();
    return FormatMeetingId(parts.value_or(DateParts{}));
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool SafeForm(std::string_view id) {
    if (id.empty() || id == "." || id == "..") return false;
    for (const char c : id) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

// The id without surrounding white space, as a view into `id`.
std::string_view Trimmed(std::string_view id) {
    std::size_t begin = 0, end = id.size();
    while (begin < end && IsBlank(id[begin])) ++begin;
    while (end > begin && IsBlank(id[end - 1])) --end;
    return id.substr(begin, end - begin);
}

}  // namespace

std::string TrimmedId(std::string_view id) { return std::string(Trimmed(id)); }

// Neither check makes a copy: loading checks every id of a large folder.
bool IsSafeMeetingId(std::string_view id) { return SafeForm(id) && SafeForm(Trimmed(id)); }

// Trimming can only shorten the view, so equal sizes mean there was nothing to trim.
bool IsStorableMeetingId(std::string_view id) { return SafeForm(id) && Trimmed(id).size() == id.size(); }

}  // namespace krx
