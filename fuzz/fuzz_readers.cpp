// Feeds arbitrary bytes to every file reader. The first byte picks the reader
// (so the fuzzer can learn each layout); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/archive.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"

namespace {

// A decoded list must never hold more entries than the bytes can encode.
template <class List>
void CheckList(const List& list, std::size_t size, std::size_t minEntry) {
    if (size >= 4 && list.items.size() > (size - 4) / minEntry) __builtin_trap();
    if (list.damaged == list.error.empty()) __builtin_trap();
}

void CheckMeeting(std::string_view bytes) {
    krx::MeetingRecord record;
    const std::string reason = krx::CheckMeetingBytes(bytes, record);
    if (!reason.empty()) return;
    // Writing a record that was read and reading it back changes nothing.
    const std::string written = krx::EncodeMeeting(record);
    if (krx::EncodeMeeting(krx::DecodeMeeting(written)) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: CheckMeeting(bytes); break;
        case 1: CheckList(krx::DecodeAgenda(bytes), bytes.size(), 13); break;
        case 2: CheckList(krx::DecodeStrings(bytes), bytes.size(), 1); break;
        case 3: CheckList(krx::DecodeTodos(bytes), bytes.size(), 9); break;
    }
    return 0;
}
