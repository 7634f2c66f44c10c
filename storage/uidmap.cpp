/*
 * Keeps a two-way table between calendar events and meetings and stores it as tab-separated lines.
 * Load and Set fill two maps that mirror each other, one keyed by UID and occurrence, one by
 * meeting id; lookups use whichever fits. Changes stay in memory until Save writes the event map
 * out; the meeting map is rebuilt from it at the next Load.
 */
#include "storage/uidmap.h"

#include <cerrno>
#include <cstring>

#include "storage/archive.h"

namespace krx {

namespace {

// '%' has to be escaped as well, or a UID that really contains "%09" would read back as a tab. It
// is written as "%2509".
void AppendEscaped(std::string& out, std::string_view field) {
    for (const char c : field) {
        switch (c) {
        case '\t': out += "%09"; break;
        case '\n': out += "%0A"; break;
        case '\r': out += "%0D"; break;
        case '%': out += "%25"; break;
        default: out += c;
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Accepts an escape for any byte, not just the four that AppendEscaped writes, with hex digits in
// either case. A cut or non-hex escape gives nullopt, and Load then passes over the line.
std::optional<std::string> Unescaped(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        // Both digits must be there: "a%4" fails, with i = 1 and a size of 3.
        if (i + 2 >= field.size()) return std::nullopt;
        const int hi = HexDigit(field[i + 1]), lo = HexDigit(field[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

}  // namespace

UidMap::UidMap(std::string workingDirectory) : dir_(std::move(workingDirectory)) {}

std::string UidMap::path() const {
    std::string p = dir_;
    if (p.empty() || p.back() != '/') p += '/';
    p += kUidMapFileName;
    return p;
}

bool UidMap::Load(std::string* error) {
    // Cleared before reading, so a failed Load leaves an empty map and not the earlier entries.
    byEvent_.clear();
    byMeeting_.clear();
    std::string bytes;
    int err = 0;
    if (!ReadWholeFile(path(), bytes, &err)) {
        if (err == ENOENT) return true;
        if (error) *error = "cannot read " + path() + ": " + std::strerror(err);
        return false;
    }
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // A last line without '\n' still counts: `end` is npos, so substr takes all that is left.
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        // Exactly two tabs are required. A missing first tab carries npos over into tab2, so one
        // test covers both.
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) continue;
        const auto uid = Unescaped(line.substr(0, tab1));
        const auto occurrence = Unescaped(line.substr(tab1 + 1, tab2 - tab1 - 1));
        const std::string_view id = line.substr(tab2 + 1);
        if (!uid || !occurrence || uid->empty() || !IsStorableMeetingId(id)) continue;
        // Going through Set keeps the two maps in step when the file repeats an event or a
        // meeting; the later line wins.
        Set(*uid, *occurrence, id);
    }
    return true;
}

// Lines come out in key order, so the same entries always give the same bytes. An empty map writes
// an empty file.
StoreStatus UidMap::Save() const {
    std::string bytes;
    for (const auto& [key, id] : byEvent_) {
        AppendEscaped(bytes, key.first);
        bytes += '\t';
        AppendEscaped(bytes, key.second);
        bytes += '\t';
        bytes += id;
        bytes += '\n';
    }
    const std::string target = path();
    std::string error;
    if (!CommitBytes(target, bytes, &error)) return StoreStatus{false, target, error};
    return StoreStatus{true, target, {}};
}

std::optional<MeetingId> UidMap::MeetingOf(std::string_view uid, std::string_view occurrence) const {
    const auto found = byEvent_.find(Key(uid, occurrence));
    if (found == byEvent_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::pair<std::string, std::string>> UidMap::UidOf(std::string_view meetingId) const {
    const auto found = byMeeting_.find(std::string(meetingId));
    if (found == byMeeting_.end()) return std::nullopt;
    return found->second;
}

// Keeps the pairing one to one by removing the old partners of both sides first. With A→1 and B→2,
// setting A→2 drops meeting 1 from byMeeting_, then B with meeting 2, and leaves A→2 alone.
// Skipping either removal would leave an entry in one map that the other no longer has.
void UidMap::Set(std::string_view uid, std::string_view occurrence, std::string_view meetingId) {
    Key key(uid, occurrence);
    if (const auto old = byEvent_.find(key); old != byEvent_.end()) byMeeting_.erase(old->second);
    RemoveMeeting(meetingId);
    byMeeting_[std::string(meetingId)] = key;
    byEvent_[std::move(key)] = MeetingId(meetingId);
}

void UidMap::RemoveMeeting(std::string_view meetingId) {
    const auto found = byMeeting_.find(std::string(meetingId));
    if (found == byMeeting_.end()) return;
    // The event entry goes first, because its key is read from the entry erased next.
    byEvent_.erase(found->second);
    byMeeting_.erase(found);
}

}  // namespace krx
