#pragma once
// Which meeting each calendar event became: the events that imports and
// calendar sync brought in, by UID and occurrence, so that the same event
// coming again changes its meeting instead of adding a copy.
//
// Kept in the hidden file ".kestrix-uids" beside the meetings, replaced as a
// whole (atomically) at each save. One entry a line:
//   UID \t occurrence \t meeting id
// The occurrence is empty for a single event; for one occurrence of a
// repeating event it is its start (the RECURRENCE-ID value) as UTC
// ("...Z") or floating text. A tab, a line break, a carriage return and
// '%' inside a field are written as %09, %0A, %0D and %25.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "storage/meeting.h"
#include "storage/storestatus.h"

namespace krx {

inline constexpr std::string_view kUidMapFileName = ".kestrix-uids";

class UidMap {
public:
    explicit UidMap(std::string workingDirectory);

    // Reads the file; a missing file is an empty map. False (`error` set)
    // when it exists but cannot be read; lines that do not parse are passed
    // over.
    bool Load(std::string* error = nullptr);
    // Replaces the file with the current entries; a failure leaves the old one.
    StoreStatus Save() const;

    std::optional<MeetingId> MeetingOf(std::string_view uid, std::string_view occurrence = {}) const;
    // The UID and occurrence that `meetingId` came from.
    std::optional<std::pair<std::string, std::string>> UidOf(std::string_view meetingId) const;
    // Maps the event to `meetingId`; an earlier entry of either is replaced.
    void Set(std::string_view uid, std::string_view occurrence, std::string_view meetingId);
    void RemoveMeeting(std::string_view meetingId);

    std::size_t size() const { return byEvent_.size(); }
    std::string path() const;

private:
    using Key = std::pair<std::string, std::string>;
    std::string dir_;
    std::map<Key, MeetingId, std::less<>> byEvent_;
    std::unordered_map<std::string, Key> byMeeting_;
};

}  // namespace krx
