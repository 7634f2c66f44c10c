/*
 * Builds a complete meeting on disk and shares it between benchmarks. The constructor fills the
 * lists in memory, writes them through the storage writers and then writes the meeting file,
 * keeping the encoded record in the object. Callers that go through SharedFolder get one instance
 * per size, so the cost of writing falls on the first request alone.
 */
#pragma once
// The meeting with long lists that the report and export benchmarks share:
// `items` entries in each of its four lists (65,536 make the big meeting,
// about 22 MB of item files), written into a temporary folder that goes
// with it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "storage/itemfiles.h"
#include "storage/meeting.h"
#include "storage/meetingstore.h"

namespace krx::bench {

inline const std::string kBigMeetingId = "2004030509000910";

struct BigMeetingFolder {
    std::string dir;
    MeetingRecord record;

    explicit BigMeetingFolder(int items) {
        std::string pattern = (std::filesystem::temp_directory_path() / "krx-bench-meeting-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the path is copied to dir only
        // afterwards.
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        std::vector<std::string> attendees, minutes;
        std::vector<AgendaItem> agenda;
        std::vector<TodoItem> todos;
        for (int i = 0; i < items; ++i) {
            const std::string n = std::to_string(i);
            attendees.push_back("Attendee number " + n);
            // Start times cycle through the hours 8 to 17: item 75 gets 8 + 5 = 13 hours and
            // minute 15, so 13:15.
            agenda.push_back({OleDateTime::FromParts(2004, 3, 9, 8 + i % 10, i % 60, 0),
                              "Review of the spending of department " + n +
                                  " against the plan for the year, with the reasons"});
            minutes.push_back("Minute " + n + ": the board agreed to the plan as it stands and asks for a "
                              "short report next month.\r\nVote: 5 to 2, two members were away.");
            todos.push_back({"Send the figures of item " + n + " to everyone who was at the meeting today",
                             i % 3, i % 2});
        }
        record.id = kBigMeetingId;
        record.title = "Quarterly budget review";
        record.reference = "FIN-7";
        record.date = OleDateTime::FromParts(2004, 3, 9, 14, 30, 0);
        record.venue = "Board room";
        record.notes = "Bring the figures for the first quarter.\r\nCoffee at three.";
        if (!WriteAttendees(dir, kBigMeetingId, attendees) || !WriteAgenda(dir, kBigMeetingId, agenda) ||
            !WriteMinutes(dir, kBigMeetingId, minutes) || !WriteTodos(dir, kBigMeetingId, todos))
            std::abort();
        // The temporary stream closes at the end of this statement, so the file is flushed before
        // the constructor returns.
        std::ofstream(dir + "/meeting" + kBigMeetingId + ".mtg", std::ios::binary) << EncodeMeeting(record);
    }
    ~BigMeetingFolder() {
        // With an error code, a failed removal is dropped instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // A copy's destructor would remove the folder while the other object still uses it.
    BigMeetingFolder(const BigMeetingFolder&) = delete;
    BigMeetingFolder& operator=(const BigMeetingFolder&) = delete;
};

// One folder per size for the whole run, made when first asked for.
template <class Folder = BigMeetingFolder>
Folder& SharedFolder(std::int64_t items) {
    static std::map<std::int64_t, std::unique_ptr<Folder>> made;
    auto& slot = made[items];
    // A new size finds an empty pointer here. Later sizes leave earlier references valid, as each
    // folder is held by pointer.
    if (!slot) slot = std::make_unique<Folder>(static_cast<int>(items));
    return *slot;
}

}  // namespace krx::bench
