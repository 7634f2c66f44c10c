#pragma once
// Reading and decoding the meeting files of a folder on several threads.
// Most of a large folder's load is the kernel's work for each file (finding
// the name, opening, reading, closing), which one thread cannot hurry; the
// files are read and decoded a piece of the listing at a time by as many
// threads as the machine has cores, and handed to the caller in listing
// order on its own thread, so what the caller does with them (filling a
// map, noting damaged files) happens exactly as if one thread had read them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/meeting.h"

namespace krx {

// How many threads may read a folder's meeting files: 0 (the default) lets
// the machine decide (its cores, at most a few); 1 reads on the caller's
// thread alone. For tests, and for measuring one against the other.
void SetLoadThreads(unsigned threads);
// The number a large folder is read with.
unsigned LoadThreads();

// What reading one meeting file came to.
struct ReadMeeting {
    enum class Kind : std::uint8_t {
        Meeting,     // `record` holds it
        Damaged,     // `reason` says why it is not a meeting
        TooLarge,    // larger than any meeting file: left unread
        Unreadable,  // could not be opened or read (gone since the listing, say)
    };
    Kind kind = Kind::Unreadable;
    // Not "now": no clock is asked for a record the file fills in anyway.
    MeetingRecord record{{}, {}, OleDateTime(), {}, {}, {}, {}, 0};
    std::string reason;
};

// Told of names[index] in listing order, on the calling thread; the record
// may be moved from. Returning false stops the reading.
using TakeMeetingFn = std::function<bool(std::size_t index, ReadMeeting& file)>;

// Reads every names[i] inside the open folder `folderFd` (`regular[i]` when
// the listing said it is a regular file). A file read the quick way (one
// buffer, no size asked) that does not decode is read again carefully
// before it counts as damaged.
void ReadMeetingFiles(int folderFd, const std::vector<std::string>& names, const std::vector<bool>& regular,
                      const TakeMeetingFn& take);

}  // namespace krx
