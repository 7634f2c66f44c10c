// Importing iCalendar into a meeting folder through the store: updates of
// what an earlier import made, our own files coming back to the byte, and
// ids for many meetings at once.
#include <gtest/gtest.h>

#include <string>

#include "document/exportical.h"
#include "document/icalimport.h"
#include "document/icalmapping.h"
#include "storage/meetingstore.h"
#include "storage/storage_support.h"
#include "storage/uidmap.h"

namespace krx {
namespace {

std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// One single event and one daily series of two make three meetings. The UIDs stay the same while
// the title varies, so a later import with another title is an update and not an addition.
std::string Events(const std::string& title) {
    return Calendar("BEGIN:VEVENT\r\nUID:one@x\r\nDTSTART:20240301T083000\r\nSUMMARY:" + title +
                    "\r\nATTENDEE;CN=Bo:mailto:bo@x\r\nEND:VEVENT\r\n"
                    "BEGIN:VEVENT\r\nUID:series@x\r\nDTSTART:20240304T100000\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"
                    "SUMMARY:" + title + " daily\r\nEND:VEVENT\r\n");
}

std::vector<std::string> Ids(const ImportResult& r) {
    std::vector<std::string> ids;
    for (const ImportLine& line : r.lines) ids.push_back(std::string(ImportWord(line.kind)) + " " + line.text);
    return ids;
}

TEST(ICalendarImportStore, ImportingAgainUpdatesTheMeetingsItMadeAndKeepsWhatTheEventCannotSay) {
    test::TempDir dir;
    MeetingStore store([&] { return dir.path(); });
    store.LoadAll();
    const ImportResult first = ImportICalendar(store, Events("Plan"));
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(first.added, 3);
    ASSERT_EQ(store.map().size(), 3u);
    // For an added or updated meeting the line's text is its id. Lines follow the file, so index 0
    // is the single event and index 2 the second day of the series.
    const MeetingId one = first.lines[0].text;
    EXPECT_EQ(first.first, one);
    EXPECT_EQ(store.ReadAttendees(one).items, std::vector<std::string>{"Bo"});
    // Added here since: kept by the update.
    MeetingRecord edited = store.Lookup(one);
    edited.reference = "R-1";
    edited.iconIndex = 3;
    ASSERT_TRUE(store.ModifyMeeting(edited).ok);
    ASSERT_TRUE(store.WriteAgenda(one, {{OleDateTime::FromParts(2024, 3, 1, 9, 0), "Item"}}).ok);

    // A new program run, a changed file.
    MeetingStore again([&] { return dir.path(); });
    again.LoadAll();
    const ImportResult second = ImportICalendar(again, Events("Plan B"));
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.updated, 3);
    std::vector<std::string> want;
    for (const ImportLine& line : first.lines) want.push_back("updated " + line.text);
    EXPECT_EQ(Ids(second), want);
    EXPECT_EQ(again.map().size(), 3u);
    const MeetingRecord updated = again.Lookup(one);
    EXPECT_EQ(updated.title, "Plan B");
    EXPECT_EQ(updated.reference, "R-1");
    EXPECT_EQ(updated.iconIndex, 3);
    // The event carries no agenda, and the update must not take that for an empty one.
    EXPECT_EQ(again.ReadAgenda(one).items.size(), 1u);
    EXPECT_EQ(again.Lookup(first.lines[2].text).title, "Plan B daily");

    // A meeting deleted since comes back as a new one.
    ASSERT_TRUE(again.DeleteMeeting(one).ok);
    const ImportResult third = ImportICalendar(again, Events("Plan C"));
    EXPECT_EQ(third.added, 1);
    EXPECT_EQ(third.updated, 2);
    EXPECT_EQ(again.map().size(), 3u);
}

TEST(ICalendarImportStore, OurOwnExportComesBackAsTheSameFilesAndUpdatesItsMeeting) {
    test::TempDir from, to;
    MeetingStore source([&] { return from.path(); });
    source.LoadAll();
    MeetingRecord r;
    r.date = OleDateTime::FromParts(2024, 5, 6, 7, 8, 9);
    r.title = "Board";
    r.reference = "B-7";
    const MeetingId id = source.AddMeeting(r);
    ASSERT_TRUE(source.WriteTodos(id, {{"Send", Low, 1}}).ok);
    ASSERT_TRUE(source.WriteMinutes(id, {"Agreed"}).ok);
    const MeetingFiles files = source.SnapshotMeeting(id);
    const std::string ics = MeetingToICalendar(files, ExportEventUid(id), true, 0);

    MeetingStore target([&] { return to.path(); });
    target.LoadAll();
    // The target folder is empty, so the id carried in the export is free and the meeting keeps
    // it.
    ASSERT_EQ(Ids(ImportICalendar(target, ics)), std::vector<std::string>{"added " + id});
    EXPECT_EQ(target.SnapshotMeeting(id), files);

    // Back into the folder it came from: the meeting itself is updated.
    ASSERT_TRUE(source.WriteMinutes(id, {"Changed since"}).ok);
    // No import has run in this folder, so the meeting must be recognised from the exported event
    // itself. The file wins over the later edit: the minutes go back to Agreed, and no second
    // meeting appears.
    ASSERT_EQ(Ids(ImportICalendar(source, ics)), std::vector<std::string>{"updated " + id});
    EXPECT_EQ(source.map().size(), 1u);
    EXPECT_EQ(source.SnapshotMeeting(id), files);
}

TEST(ICalendarImportStore, TakenIdsMoveOnWithoutWaiting) {
    test::TempDir dir;
    MeetingStore store([&] { return dir.path(); });
    store.LoadAll();
    const DateParts now{2024, 1, 2, 3, 4, 5};
    int sleeps = 0;
    // The clock stands still and the sleep is only counted. An import that waited for the next
    // second would never see it arrive.
    store.setClock([&] { return now; }, [&] { ++sleeps; });
    MeetingRecord r;
    r.date = OleDateTime::FromParts(2024, 1, 1);
    ASSERT_EQ(store.AddMeeting(r), "2024010203040510");
    std::string body;
    for (int i = 0; i < 3; ++i)
        body += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) + "\r\nDTSTART:20240301T083000\r\nEND:VEVENT\r\n";
    // The id starts with the current time, and 03:04:05 is already taken by the meeting added
    // above. Each new meeting therefore moves one second ahead of the last, to 06, 07 and 08,
    // without waiting for the clock to get there.
    EXPECT_EQ(Ids(ImportICalendar(store, Calendar(body))),
              (std::vector<std::string>{"added 2024010203040610", "added 2024010203040710", "added 2024010203040810"}));
    EXPECT_EQ(sleeps, 0);
    // Loading a separate map from the folder shows that the links were written to disk by the time
    // the import returned.
    UidMap uids(dir.path());
    ASSERT_TRUE(uids.Load());
    EXPECT_EQ(uids.MeetingOf("2"), "2024010203040810");
}

}  // namespace
}  // namespace krx
