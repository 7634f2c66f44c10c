// The meeting as iCalendar and back: our own files read back to the byte,
// the files common calendar programs write read field by field, and input
// that is not what it claims to be.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "document/icalmapping.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"
#include "support/zoneguard.h"

namespace krx {
namespace {

// The items of a meeting are kept in an array indexed by kind, so the enum value is the position.
constexpr std::size_t kAttendees = static_cast<std::size_t>(ItemKind::Attendees);
constexpr std::size_t kTodos = static_cast<std::size_t>(ItemKind::Todos);

// Builds the stored bytes of a meeting whose values are hard to carry in a calendar file:
// separators, backslashes and quotes, line breaks, an invalid agenda date, an empty attendee and a
// priority outside the known three. The tests compare against these bytes, so a value that comes
// back merely equivalent is not enough.
MeetingFiles SampleFiles() {
    MeetingRecord r;
    r.id = "2024031409300010";
    r.reference = "Ref; 7, \\ \"quoted\"";
    r.date = OleDateTime::FromParts(2024, 3, 14, 9, 30, 17);
    // E9 on its own is not valid UTF-8, so the original bytes cannot be recovered from a UTF-8
    // summary alone.
    r.title = "Budget\r\nreview, Q1; \xE9t\xE9";  // a line break, and older single-byte text
    r.venue = "Room 4 \xE2\x80\x94 north";
    r.presidedBy = "Ana Lima";
    // The 200 letters force the line to be folded, since iCalendar limits a line to 75 octets, and
    // the four-byte character at the end must survive that.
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
    // Nine bytes end in the middle of an entry, so the list cannot be decoded in full, yet these
    // bytes must come back as they are. The minutes are reset and not emptied, because a file that
    // is absent differs from one with no entries.
    damaged.items[kTodos] = damaged.items[kTodos]->substr(0, 9);  // broke off inside an entry
    damaged.items[static_cast<std::size_t>(ItemKind::Minutes)].reset();
    for (const MeetingFiles& files : {SampleFiles(), damaged}) {
        for (const bool withTodos : {true, false}) {
            const std::string ics = MeetingToICalendar(files, "uid-1@example", withTodos, 0);
            ASSERT_FALSE(ics.empty());
            const ICalendarRead read = ReadICalendar(ics);
            ASSERT_EQ(read.error, "");
            // GoogleTest evaluates the streamed message only when the check fails, so front() is
            // never called on an empty list here.
            EXPECT_TRUE(read.skipped.empty()) << read.skipped.front();
            ASSERT_EQ(read.meetings.size(), 1u);
            const ImportedMeeting& m = read.meetings[0];
            EXPECT_TRUE(m.exact);
            EXPECT_EQ(m.uid, "uid-1@example");
            EXPECT_EQ(m.occurrence, "");
            EXPECT_EQ(m.originalId, files.id);
            // The id is checked on its own through originalId. Putting it into the files first
            // lets this comparison cover all the other bytes.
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
    // The position is looked up after the start was replaced, so it holds for the changed text.
    // The replaced range stops before the CR LF, which keeps the following property on its own
    // line.
    ics.replace(summary, ics.find("\r\n", summary) - summary, "SUMMARY:Renamed");
    const ICalendarRead read = ReadICalendar(ics);
    ASSERT_EQ(read.meetings.size(), 1u);
    // Exact turns false as soon as a visible property differs from the stored copy. The edited
    // fields then come from the event, with the start's seconds going from 17 to 0, while venue,
    // reference and item files keep their stored values.
    EXPECT_FALSE(read.meetings[0].exact);
    const MeetingRecord r = DecodeMeeting(*read.meetings[0].files.meeting);
    EXPECT_EQ(r.title, "Renamed");
    EXPECT_EQ(r.date.parts(), (DateParts{2024, 3, 15, 8, 0, 0}));
    EXPECT_EQ(r.venue, DecodeMeeting(*files.meeting).venue);
    EXPECT_EQ(r.reference, DecodeMeeting(*files.meeting).reference);
    EXPECT_EQ(read.meetings[0].files.items, files.items);
}

// Another client rewrote our event: its title and venue as other clients
// write text, escaped or not, folded or not; the rest of the record stays.
TEST(ICalendarMapping, TitlesAndVenuesWrittenByOtherClientsAreTakenIn) {
    // An empty summary or location leaves that line of the export alone, and an empty title or
    // venue means the value from before is expected.
    struct Case {
        std::string summary, location, title, venue;
    };
    // At 77 characters this is cut at 60 for the folded case, inside the word "the". Unfolding
    // must drop the break and exactly one space, or the title would gain a gap there.
    const std::string longTitle = "Budget review of the numbers that the board asked for; in the spring, revised";
    const std::vector<Case> cases{
        {"SUMMARY:Budget, revised", "", "Budget, revised", ""},  // unescaped, as some clients write it
        {"SUMMARY:Budget\\, revised; final", "", "Budget, revised; final", ""},
        {"SUMMARY;LANGUAGE=en:" + longTitle.substr(0, 60) + "\r\n " + longTitle.substr(60), "", longTitle, ""},
        {"", "LOCATION:Room 5\\, south\\; east", "", "Room 5, south; east"},
    };
    const MeetingFiles files = SampleFiles();
    const MeetingRecord before = DecodeMeeting(*files.meeting);
    for (const Case& c : cases) {
        std::string ics = MeetingToICalendar(files, "u", false, 0);
        // Replaces one property as another program would write it. The name is searched after a
        // line break, and the end moves on past each following line that starts with a space.
        // Without that, the folded rest of the old value would be joined to the new one. The
        // property must be present in the export, since a failed search is not handled.
        auto replace = [&](const char* name, const std::string& line) {
            if (line.empty()) return;
            std::size_t from = ics.find(std::string("\r\n") + name) + 2;
            std::size_t to = ics.find("\r\n", from);
            while (ics[to + 2] == ' ') to = ics.find("\r\n", to + 2);  // its folded rest
            ics.replace(from, to - from, line);
        };
        replace("SUMMARY", c.summary);
        replace("LOCATION", c.location);
        const ICalendarRead read = ReadICalendar(ics);
        ASSERT_EQ(read.meetings.size(), 1u) << c.summary << c.location;
        const ImportedMeeting& m = read.meetings[0];
        EXPECT_FALSE(m.exact) << c.summary << c.location;
        const MeetingRecord r = DecodeMeeting(*m.files.meeting);
        EXPECT_EQ(r.title, c.title.empty() ? before.title.str() : c.title) << c.summary;
        EXPECT_EQ(r.venue, c.venue.empty() ? before.venue.str() : c.venue) << c.location;
        // The start was not touched, so it must match to the second even though the event as a
        // whole no longer counts as exact.
        EXPECT_EQ(r.date.parts(), before.date.parts());
        EXPECT_EQ(r.reference, before.reference);
        EXPECT_EQ(m.files.items, files.items);
    }
}

// An imported meeting on one line, field by field:
// title | start | venue | presided by | notes | attendees | todos | occurrence
std::string Line(const ImportedMeeting& m) {
    const MeetingRecord r = DecodeMeeting(*m.files.meeting);
    // An invalid date gives no parts, and the default ones let the helper print a line that fails
    // the comparison instead of crashing.
    const auto p = r.date.parts().value_or(DateParts{});
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d", p.year, p.month, p.day, p.hour, p.minute);
    std::string out = r.title + "|" + date + "|" + r.venue + "|" + r.presidedBy + "|" + r.notes + "|";
    // Each attendee is followed by a comma, so an empty name still shows. A file that is absent
    // prints the same as an empty list.
    if (m.files.items[kAttendees])
        for (const std::string& a : DecodeStrings(*m.files.items[kAttendees]).items) out += a + ",";
    out += "|";
    // A task prints as its priority digit, its done digit and its text, so "20 Someday" is
    // priority 2 and not done.
    if (m.files.items[kTodos])
        for (const TodoItem& t : DecodeTodos(*m.files.items[kTodos]).items)
            out += std::to_string(t.priority) + std::to_string(t.done) + " " + t.text + ",";
    return out + "|" + m.occurrence;
}

std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// Central European time as files from desktop clients define it.
const std::string kBerlinZone =
    "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
    "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

TEST(ICalendarImport, FilesAsCommonCalendarProgramsWriteThem) {
    // The machine's own zone: US Eastern.
    const test::ZoneGuard zone(test::kZoneWithGap);
    struct Case {
        std::string name, body;
        // Each string is what Line prints. In the weekly case COUNT=4 covers 18 and 25 March and 1
        // and 8 April, and the excluded 25th still uses up one of the four. 10:00 in Berlin is
        // 05:00 here on 18 March but 04:00 on 8 April, as Berlin changed to summer time in
        // between. The occurrence moved to 2 April keeps its original slot, 1 April 08:00 UTC, as
        // its occurrence key, so it replaces that one and does not add a fifth.
        std::vector<std::string> meetings;
        // Counts zones that are neither defined in the file nor known by name, in which case the
        // written time is kept as it stands. Tokyo is known by name and converted, so 09:00 on 10
        // January becomes 19:00 on the 9th.
        int unknownZones = 0;
    };
    // Tasks find their event by UID whether they come before or after it, and priorities 1, 5 and
    // 9 become 0, 1 and 2, with 1 for a task that has none. An attendee without a CN is named by
    // the address with its mailto prefix removed in either case. In the last row folding splits
    // the two bytes of one letter, so lines must be joined before the text is checked as UTF-8.
    const std::vector<Case> cases{
        {"zone defined in the file, organizer, attendees with CN, folded and escaped text",
         kBerlinZone +
             "BEGIN:VEVENT\r\nUID:040000008200E00074C5B7101A82E008\r\n"
             "DTSTART;TZID=W. Europe Standard Time:20240610T150000\r\n"
             "DTEND;TZID=W. Europe Standard Time:20240610T160000\r\n"
             "SUMMARY;LANGUAGE=en-US:Budget\\, plan\\; Q3 review of the numbers that the board a\r\n"
             " sked for\r\nLOCATION:Room 4\r\nDESCRIPTION:Line one\\nLine two\\, end\r\n"
             "ORGANIZER;CN=\"Lima, Ana\":mailto:ana@example.com\r\n"
             "ATTENDEE;ROLE=REQ-PARTICIPANT;PARTSTAT=NEEDS-ACTION;RSVP=TRUE;CN=Bo Chen:mailto:bo@example.com\r\n"
             "ATTENDEE;CN=Cy Dee;RSVP=TRUE:mailto:cy@example.com\r\nEND:VEVENT\r\n",
         {"Budget, plan; Q3 review of the numbers that the board asked for|2024-06-10 09:00|Room 4|Lima, Ana|"
          "Line one\r\nLine two, end|Bo Chen,Cy Dee,||"}},
        {"UTC, attendees without CN, Olson zone named but not defined",
         "BEGIN:VEVENT\r\nUID:a1@google.com\r\nDTSTART:20240110T150000Z\r\nSUMMARY:Standup\r\n"
         "ATTENDEE;PARTSTAT=ACCEPTED:mailto:bo@example.com\r\nATTENDEE:MAILTO:cy@example.com\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:a2@google.com\r\nDTSTART;TZID=Asia/Tokyo:20240110T090000\r\nSUMMARY:Tokyo\r\n"
         "END:VEVENT\r\n",
         {"Standup|2024-01-10 10:00||||bo@example.com,cy@example.com,||",
          "Tokyo|2024-01-09 19:00||||||"}},
        {"floating, all-day and an unknown zone stay on the wall clock; no summary",
         "BEGIN:VEVENT\r\nUID:f\r\nDTSTART:20240301T083000\r\nSUMMARY:Floating\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:d\r\nDTSTART;VALUE=DATE:20240704\r\nDTEND;VALUE=DATE:20240705\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:u\r\nDTSTART;TZID=Mars/Olympus:20240301T083000\r\nSUMMARY:Mars\r\nEND:VEVENT\r\n",
         {"Floating|2024-03-01 08:30||||||", "No Subject|2024-07-04 00:00||||||", "Mars|2024-03-01 08:30||||||"},
         1},
        {"weekly with COUNT and EXDATE, a moved occurrence, across the change to summer time",
         kBerlinZone +
             "BEGIN:VEVENT\r\nUID:w\r\nDTSTART;TZID=W. Europe Standard Time:20240318T100000\r\n"
             "RRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE;TZID=W. Europe Standard Time:20240325T100000\r\n"
             "SUMMARY:Weekly\r\nEND:VEVENT\r\n"
             "BEGIN:VEVENT\r\nUID:w\r\nRECURRENCE-ID;TZID=W. Europe Standard Time:20240401T100000\r\n"
             "DTSTART;TZID=W. Europe Standard Time:20240402T140000\r\nSUMMARY:Weekly (moved)\r\nEND:VEVENT\r\n",
         {"Weekly|2024-03-18 05:00||||||20240318T090000Z", "Weekly|2024-04-08 04:00||||||20240408T080000Z",
          "Weekly (moved)|2024-04-02 08:00||||||20240401T080000Z"}},
        {"daily until a UTC end, and monthly without an end stops after a year",
         "BEGIN:VEVENT\r\nUID:d2\r\nDTSTART:20240105T090000Z\r\nRRULE:FREQ=DAILY;UNTIL=20240107T090000Z\r\n"
         "SUMMARY:Daily\r\nEND:VEVENT\r\n",
         {"Daily|2024-01-05 04:00||||||20240105T090000Z", "Daily|2024-01-06 04:00||||||20240106T090000Z",
          "Daily|2024-01-07 04:00||||||20240107T090000Z"}},
        {"tasks related to the event, with the priorities mapped",
         "BEGIN:VTODO\r\nUID:t1\r\nRELATED-TO:e\r\nSUMMARY:Urgent\r\nPRIORITY:1\r\nEND:VTODO\r\n"
         "BEGIN:VEVENT\r\nUID:e\r\nDTSTART:20240301T083000\r\nSUMMARY:With tasks\r\nEND:VEVENT\r\n"
         "BEGIN:VTODO\r\nUID:t2\r\nRELATED-TO;RELTYPE=PARENT:e\r\nSUMMARY:Done\r\nPRIORITY:5\r\n"
         "STATUS:COMPLETED\r\nEND:VTODO\r\n"
         "BEGIN:VTODO\r\nUID:t3\r\nRELATED-TO:e\r\nSUMMARY:Someday\r\nPRIORITY:9\r\nEND:VTODO\r\n"
         "BEGIN:VTODO\r\nUID:t4\r\nRELATED-TO:e\r\nSUMMARY:Plain\r\nEND:VTODO\r\n",
         {"With tasks|2024-03-01 08:30|||||00 Urgent,11 Done,20 Someday,10 Plain,|"}},
        {"a character split by folding, control characters, a lower-case file",
         "begin:vevent\r\nuid:s\r\ndtstart:20240301T083000\r\nsummary:Caf\xC3\r\n \xA9 \x01ok\x7F\r\n"
         "description:a\x02" "b\r\nend:vevent\r\n",
         {"Caf\xC3\xA9 ok|2024-03-01 08:30|||ab|||"}},
    };
    for (const Case& c : cases) {
        const ICalendarRead read = ReadICalendar(Calendar(c.body));
        ASSERT_EQ(read.error, "") << c.name;
        EXPECT_TRUE(read.skipped.empty()) << c.name << ": " << read.skipped.front();
        std::vector<std::string> lines;
        for (const ImportedMeeting& m : read.meetings) lines.push_back(Line(m));
        EXPECT_EQ(lines, c.meetings) << c.name;
        EXPECT_EQ(read.unknownZones, c.unknownZones) << c.name;
    }
}

TEST(ICalendarImport, MonthlyWithoutAnEndStopsAfterAYear) {
    const ICalendarRead read = ReadICalendar(Calendar(
        "BEGIN:VEVENT\r\nUID:m\r\nDTSTART:20240115T090000\r\nRRULE:FREQ=MONTHLY\r\nSUMMARY:M\r\nEND:VEVENT\r\n"));
    ASSERT_EQ(read.meetings.size(), 12u);  // 2025-01-15 is day 366
    // The key has no trailing Z because the start is a floating time. Twelve monthly meetings from
    // 15 January end on 15 December.
    EXPECT_EQ(read.meetings.back().occurrence, "20241215T090000");
}

TEST(ICalendarImport, BadInputIsRefusedOrSkippedWithAReason) {
    // A good event is added to most of the damaged files to show that one bad entry does not cost
    // the others.
    const std::string event = "BEGIN:VEVENT\r\nUID:ok\r\nDTSTART:20240301T083000\r\nSUMMARY:Fine\r\nEND:VEVENT\r\n";
    // With an error the whole file is refused and no meetings may come back. Otherwise exactly one
    // reason is expected in skipped, next to the given number of meetings.
    struct Case {
        std::string name, text, error, skipped;
        std::size_t meetings = 0;
    };
    // Cutting 40 bytes removes both END lines and all but the first letter of the SUMMARY line, so
    // the event is never closed and is dropped, although its start was already read. The binary
    // case gives its length of 19 to keep the NUL in the text. The junk line of 5 << 20 letters
    // exceeds the 4 MB limit on its own. The rule repeating every minute is not refused: its first
    // 1000 meetings are kept and the reason tells that the rest were left out.
    const std::vector<Case> cases{
        {"plain text", "hello\nworld\n", "not an iCalendar file", ""},
        {"a vCard", "BEGIN:VCARD\r\nFN:Ana\r\nEND:VCARD\r\n", "not an iCalendar file", ""},
        {"empty", "", "empty", ""},
        {"binary", std::string("BEGIN:VCALENDAR\r\n\0\x01", 19), "binary data", ""},
        {"cut short inside an event", Calendar(event).substr(0, Calendar(event).size() - 40), "", "cut short", 0},
        {"cut short after a whole event", "BEGIN:VCALENDAR\r\n" + event + "BEGIN:VEVENT\r\nUID:x\r\nDTSTA", "",
         "cut short", 1},
        {"no start", Calendar("BEGIN:VEVENT\r\nUID:n\r\nSUMMARY:No start\r\nEND:VEVENT\r\n" + event), "",
         "no start", 1},
        {"an invalid date", Calendar("BEGIN:VEVENT\r\nUID:n\r\nDTSTART:20241345T100000\r\nEND:VEVENT\r\n" + event),
         "", "not a valid date", 1},
        {"a year the store cannot hold",
         Calendar("BEGIN:VEVENT\r\nUID:n\r\nDTSTART:00500101T100000\r\nEND:VEVENT\r\n" + event), "", "years", 1},
        {"a summary of a megabyte",
         Calendar("BEGIN:VEVENT\r\nUID:n\r\nDTSTART:20240301T083000\r\nSUMMARY:" + std::string(1 << 20, 'x') +
                  "\r\nEND:VEVENT\r\n" + event),
         "", "SUMMARY is longer than", 1},
        {"text that is not UTF-8",
         Calendar("BEGIN:VEVENT\r\nUID:n\r\nDTSTART:20240301T083000\r\nLOCATION:Caf\xE9\r\nEND:VEVENT\r\n" + event),
         "", "LOCATION is not UTF-8", 1},
        {"an event of many megabytes",
         Calendar("BEGIN:VEVENT\r\nUID:n\r\nDTSTART:20240301T083000\r\n" +
                  std::string(5 << 20, 'x').insert(0, "X-JUNK:") + "\r\nEND:VEVENT\r\n" + event),
         "", "more than 4 MB", 1},
        {"a task of no event", Calendar(event + "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Lost\r\nEND:VTODO\r\n"), "",
         "belongs to no event", 1},
        {"a journal", Calendar(event + "BEGIN:VJOURNAL\r\nUID:j\r\nEND:VJOURNAL\r\n"), "", "only events", 1},
        {"a rule repeating every minute",
         Calendar("BEGIN:VEVENT\r\nUID:r\r\nDTSTART:20240301T083000\r\nRRULE:FREQ=MINUTELY\r\nEND:VEVENT\r\n"), "",
         "more than 1000 times", 1000},
    };
    for (const Case& c : cases) {
        const ICalendarRead read = ReadICalendar(c.text);
        // The messages are matched by a fragment, so their wording can change around it.
        if (!c.error.empty()) {
            EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
            EXPECT_TRUE(read.meetings.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(read.error, "") << c.name;
        EXPECT_EQ(read.meetings.size(), c.meetings) << c.name;
        // This check stops the test on a mismatch, because the next line reads the first reason
        // and would run past an empty list.
        ASSERT_EQ(read.skipped.size(), 1u) << c.name;
        EXPECT_NE(read.skipped[0].find(c.skipped), std::string::npos) << c.name << ": " << read.skipped[0];
    }
}

// The limit of 1000 applies to the repeats of one rule, not to the events in a file. The last
// event is checked by UID and title, which shows that the order is kept and that reading did not
// stop early.
TEST(ICalendarImport, AHundredThousandEventsAreAllRead) {
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "\r\nDTSTART:20240301T083000\r\nSUMMARY:Event " +
                std::to_string(i) + "\r\nEND:VEVENT\r\n";
    const ICalendarRead read = ReadICalendar(Calendar(body));
    ASSERT_EQ(read.meetings.size(), 100000u);
    EXPECT_EQ(read.meetings.back().uid, "e99999");
    EXPECT_EQ(DecodeMeeting(*read.meetings.back().files.meeting).title, "Event 99999");
}

}  // namespace
}  // namespace krx
