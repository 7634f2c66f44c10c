// The meeting as iCalendar and back: our own files read back to the byte,
// the files common calendar programs write read field by field, and input
// that is not what it claims to be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/icalmapping.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"
#include "support/zoneguard.h"

namespace krx {
namespace {

constexpr std::size_t kAttendees = static_cast<std::size_t>(ItemKind::Attendees);
constexpr std::size_t kTodos = static_cast<std::size_t>(ItemKind::Todos);

MeetingFiles SampleFiles() {
    MeetingRecord r;
    r.id = "2024031409300010";
    r.reference = "Ref; 7, \\ \"quoted\"";
    r.date = OleDateTime::FromParts(2024, 3, 14, 9, 30, 17);
    r.title = "Budget\r\nreview, Q1; \xE9t\xE9";  // a line break, and older single-byte text
    r.venue = "Room 4 \xE2\x80\x94 north";
    r.presidedBy = "Ana Lima";
    r.notes = "First line\r\nsecond: " + std::string(200, 'x') + "\xF0\x9F\x98\x80";
    r.iconIndex = 7;
    MeetingFiles f;
    f.id = r.id;
    f.meeting = EncodeMeeting(r);
    f.items[static_cast<std::size_t>(ItemKind::Agenda)] =
        EncodeAgenda({{OleDateTime::FromParts(2024, 3, 14, 10, 0), "Opening"}, {OleDateTime(1.5, 1), "Odd, time"}});
    f.items[kAttendees] = EncodeStrings({"Ana Lima", "Bo; \"Chen\"", ""});
    f.items[static_cast<std::size_t>(ItemKind::Minutes)] = EncodeStrings({"Agreed\r\non all"});
    f.items[kTodos] = EncodeTodos({{"Send notes", Low, 1}, {"Book room", 7, 0}});
    return f;
}

TEST(ICalendarMapping, OurOwnFileReadsBackAsTheSameFiles) {
    MeetingFiles damaged = SampleFiles();
    damaged.items[kTodos] = damaged.items[kTodos]->substr(0, 9);  // broke off inside an entry
    damaged.items[static_cast<std::size_t>(ItemKind::Minutes)].reset();
    for (const MeetingFiles& files : {SampleFiles(), damaged}) {
        for (const bool withTodos : {true, false}) {
            const std::string ics = MeetingToICalendar(files, "uid-1@example", withTodos, 0);
            ASSERT_FALSE(ics.empty());
            const ICalendarRead read = ReadICalendar(ics);
            ASSERT_EQ(read.error, "");
            EXPECT_TRUE(read.skipped.empty()) << read.skipped.front();
            ASSERT_EQ(read.meetings.size(), 1u);
            const ImportedMeeting& m = read.meetings[0];
            EXPECT_TRUE(m.exact);
            EXPECT_EQ(m.uid, "uid-1@example");
            EXPECT_EQ(m.occurrence, "");
            EXPECT_EQ(m.originalId, files.id);
            EXPECT_EQ(WithMeetingId(m.files, files.id), files);
        }
    }
}

TEST(ICalendarMapping, EditsMadeElsewhereToTitleVenueAndStartWin) {
    const MeetingFiles files = SampleFiles();
    std::string ics = MeetingToICalendar(files, "u", false, 0);
    const std::size_t start = ics.find("DTSTART:");
    ics.replace(start, ics.find("\r\n", start) - start, "DTSTART:20240315T080000");
    const std::size_t summary = ics.find("SUMMARY:");
    ics.replace(summary, ics.find("\r\n", summary) - summary, "SUMMARY:Renamed");
    const ICalendarRead read = ReadICalendar(ics);
    ASSERT_EQ(read.meetings.size(), 1u);
    EXPECT_FALSE(read.meetings[0].exact);
    const MeetingRecord r = DecodeMeeting(*read.meetings[0].files.meeting);
    EXPECT_EQ(r.title, "Renamed");
    EXPECT_EQ(r.date.parts(), (DateParts{2024, 3, 15, 8, 0, 0}));
    EXPECT_EQ(r.venue, DecodeMeeting(*files.meeting).venue);
    EXPECT_EQ(r.reference, DecodeMeeting(*files.meeting).reference);
    EXPECT_EQ(read.meetings[0].files.items, files.items);
}

}  // namespace
}  // namespace krx
