#pragma once
// Every text of one meeting, read from its files, one string per field as
// the index keeps them.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "storage/meeting.h"

namespace krx::search {

enum Field { Title, Reference, Venue, PresidedBy, Notes, Agenda, Attendees, Minutes, Todos, kFieldCount };

// The name of a field where the tool lists it ("title", "meeting-id", ...),
// and its label on screen ("Title", "Meeting Id", ...).
std::string_view FieldName(int field);
std::string_view FieldLabel(int field);

// Where a snippet's matched words begin and end. Stored texts holding these
// control characters have them replaced by blanks in the index.
inline constexpr char kMarkOpen = '\x02';
inline constexpr char kMarkClose = '\x03';

struct MeetingTexts {
    MeetingRecord record;
    std::array<std::string, kFieldCount> fields;  // UTF-8, as shown
};

// The meeting of file `fileName` in `folder` with the texts of its item
// files (a damaged item file gives what could be read); nullopt when the
// meeting file cannot be read or holds no usable meeting.
std::optional<MeetingTexts> ReadMeetingTexts(int folderFd, const std::string& fileName);
// The same texts from a meeting file's bytes, the item files read beside it;
// with `itemStamps`, also the stamps of the item files read, as ItemStamps
// gives them.
std::optional<MeetingTexts> TextsFromBytes(int folderFd, std::string_view meetingBytes,
                                           std::string* itemStamps = nullptr);

}  // namespace krx::search
