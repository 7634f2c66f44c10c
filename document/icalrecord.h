#pragma once
// Our own properties in an iCalendar event: the whole meeting record, so
// that a file we wrote reads back as the same files. Other programs keep
// and ignore them.
#include <optional>
#include <string>
#include <string_view>

#include "storage/itemfiles.h"
#include "storage/oledate.h"

namespace krx {

inline constexpr const char* kXId = "X-KESTRIX-ID";
inline constexpr const char* kXReference = "X-KESTRIX-REFERENCE";
inline constexpr const char* kXPresidedBy = "X-KESTRIX-PRESIDED-BY";
inline constexpr const char* kXNotes = "X-KESTRIX-NOTES";
inline constexpr const char* kXIcon = "X-KESTRIX-ICON";
inline constexpr const char* kXDate = "X-KESTRIX-DATE";
inline constexpr const char* kXAgenda = "X-KESTRIX-AGENDA";
inline constexpr const char* kXTime = "X-KESTRIX-TIME";        // parameter: the agenda item's stored time
inline constexpr const char* kXAttendee = "X-KESTRIX-ATTENDEE";
inline constexpr const char* kXMinute = "X-KESTRIX-MINUTE";
inline constexpr const char* kXTodo = "X-KESTRIX-TODO";
inline constexpr const char* kXState = "X-KESTRIX-STATE";      // parameter: "priority/done" as stored
inline constexpr const char* kXFile = "X-KESTRIX-FILE";        // one file's bytes, base64
inline constexpr const char* kXKind = "X-KESTRIX-KIND";        // parameter: which file

// The stored date value exactly ("%.17g" of the day count, "/status" when
// the status is not valid).
std::string DateValueText(const OleDateTime& date);
// MEETING (nullopt), AGENDA, ATTENDEES, MINUTES or TODOS.
std::string_view FileKindWord(std::optional<ItemKind> kind);

}  // namespace krx
