// Moving a meeting with its agenda, and taking and restoring a meeting's files.
#include <gtest/gtest.h>

#include <filesystem>

#include "storage/archive.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"
#include "storage_support.h"

namespace krx {
namespace {

using test::Hex;
using test::ReadFile;
using test::ToHex;
using test::WriteFile;

OleDateTime At(int y, int mo, int d, int h, int mi, int s = 0) { return OleDateTime::FromParts(y, mo, d, h, mi, s); }

// Each row is checked both ways: the distance between the two times, and the shift that leads from
// one to the other.
TEST(DateArithmetic, SecondsAndShiftsAgreeAcrossTheSerialZero) {
    struct Case {
        OleDateTime from;
        long long seconds;
        OleDateTime to;
    };
    const Case cases[] = {
        {At(2004, 1, 1, 14, 0), 3600, At(2004, 1, 1, 15, 0)},
        {At(2004, 1, 1, 23, 30), 3600, At(2004, 1, 2, 0, 30)},
        {At(2004, 3, 1, 0, 15), -86400, At(2004, 2, 29, 0, 15)},
        // Dates before 1899-12-30 are stored with a negative day and a time
        // that counts away from zero.
        {At(1899, 12, 29, 23, 0), 7200, At(1899, 12, 30, 1, 0)},
        {At(1899, 12, 30, 1, 0), -7200, At(1899, 12, 29, 23, 0)},
        {At(1899, 12, 28, 6, 0), 86400, At(1899, 12, 29, 6, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Raw serials cannot simply be subtracted. 1899-12-29 23:00 is stored as about -1.958 and
        // 1899-12-30 1:00 as about 0.042, two whole days apart as numbers but two hours apart in
        // time.
        EXPECT_EQ(c.to.secondsSince(c.from), c.seconds);
        const auto moved = c.from.addSeconds(c.seconds);
        ASSERT_TRUE(moved);
        // Comparing calendar parts leaves out rounding in the last bits of the double.
        EXPECT_EQ(moved->parts(), c.to.parts());
    }
    // Without a valid status there is no time to count from, so both functions return an empty
    // result, as does a shift past the end of year 9999.
    const OleDateTime invalid(0.0, 1);
    EXPECT_FALSE(invalid.addSeconds(60));
    EXPECT_FALSE(invalid.secondsSince(At(2004, 1, 1, 0, 0)));
    EXPECT_FALSE(At(9999, 12, 31, 23, 0).addSeconds(7200));
}

// An agenda of three entries: an ANSI text, a wide text (its own encoding
// must survive) and an entry whose time is not a valid date.
std::string ThreeEntryAgenda() {
    // Byte offsets that later tests rely on: count 0, first time 4, "Welcome" 16, second time 24,
    // wide text 36, third time 44, "Close" 56, then the trailing bytes from 62.
    ArchiveWriter w;
    w.writeInt32(3);
    w.writeDate(At(2004, 1, 1, 14, 0));
    w.writeString("Welcome");
    w.writeDate(At(2004, 1, 1, 14, 30));
    // The marker FF FE FF is followed by the length in characters, 2, and two bytes for each, 8
    // bytes in all.
    std::string bytes = w.bytes() + Hex("FF FE FF 02 48 00 69 00");  // L"Hi"
    ArchiveWriter tail;
    tail.writeDate(OleDateTime(2.5, 2));  // null status
    tail.writeString("Close");
    // Bytes after the last counted entry are ignored by the decoder, yet a shift must keep them.
    return bytes + tail.bytes() + "trailing";
}

TEST(AgendaShift, MovesOnlyTheValidTimesAndKeepsEveryOtherByte) {
    const std::string original = ThreeEntryAgenda();
    std::string bytes = original;
    // The shift works on the string in place. Decoding and encoding again would drop the trailing
    // bytes.
    ASSERT_TRUE(ShiftAgendaBytes(bytes, 3600));
    ASSERT_EQ(bytes.size(), original.size());
    const ItemList<AgendaItem> read = DecodeAgenda(bytes);
    ASSERT_EQ(read.items.size(), 3u);
    EXPECT_EQ(read.items[0].time.parts(), At(2004, 1, 1, 15, 0).parts());
    EXPECT_EQ(read.items[1].time.parts(), At(2004, 1, 1, 15, 30).parts());
    EXPECT_EQ(read.items[2].time, OleDateTime(2.5, 2));
    // Outside the two shifted 8-byte values, nothing changed.
    std::string masked = bytes, maskedOriginal = original;
    // The 8-byte values lie behind the count and status, at 4 + 4 = 8, and one entry of 12 + 8
    // bytes later, at 28. Only they are blanked, so a changed status byte would still show.
    for (std::size_t at : {std::size_t{8}, std::size_t{8 + 12 + 8}}) {
        masked.replace(at, 8, 8, '\0');
        maskedOriginal.replace(at, 8, 8, '\0');
    }
    EXPECT_EQ(ToHex(masked), ToHex(maskedOriginal));

    // Byte 30 falls inside the second time, which leaves the first entry whole. It must not be
    // shifted either: a failed call changes nothing.
    std::string cut = original.substr(0, 30);
    const std::string cutBefore = cut;
    std::string error;
    EXPECT_FALSE(ShiftAgendaBytes(cut, 3600, &error));
    EXPECT_EQ(cut, cutBefore);
    EXPECT_FALSE(error.empty());
}

// Keeps notices in the order they arrive. Tests clear the list after their setup so that only the
// calls under test are compared.
struct Recorder : StoreObserver {
    std::vector<StoreNotice> notices;
    void StoreChanged(const StoreNotice& n) override { notices.push_back(n); }
    std::vector<StoreChange> changes() const {
        std::vector<StoreChange> out;
        for (const auto& n : notices) out.push_back(n.change);
        return out;
    }
};

class HistoryStore : public ::testing::Test {
protected:
    HistoryStore() {
        store.AddObserver(&recorder);
        MeetingRecord r;
        r.date = At(2004, 1, 1, 15, 0);
        r.title = "Budget";
        // Must come before AddMeeting, which takes the id from the clock. The fixed time makes the
        // id the same on each run, and the empty second function replaces waiting.
        store.setClock([] { return DateParts{2004, 3, 5, 9, 7, 2}; }, [] {});
        id = store.AddMeeting(r);
    }
    std::string file(ItemKind kind) const { return ItemFileName(dir.path(), kind, id); }
    std::string meetingFile() const { return store.MeetingFileName("meeting", id, ".mtg"); }
    // Copies the stored record and changes only the date; nothing reaches the store until the
    // result is passed to it.
    MeetingRecord movedTo(const OleDateTime& date) {
        MeetingRecord r = store.Lookup(id);
        r.date = date;
        return r;
    }

    // Declared before the store, whose function reads this path, so the folder is there first and
    // is destroyed last.
    test::TempDir dir;
    MeetingStore store{[this] { return dir.path(); }};
    Recorder recorder;
    MeetingId id;
};

TEST_F(HistoryStore, MovingAMeetingMovesItsAgendaByTheSameOffset) {
    // Written directly to disk, past the store, so the move has to pick up the agenda from the
    // file.
    WriteFile(file(ItemKind::Agenda), ThreeEntryAgenda());
    recorder.notices.clear();
    const MoveStatus moved = store.MoveMeeting(movedTo(At(2004, 1, 2, 16, 0)));
    ASSERT_TRUE(moved.meeting);
    ASSERT_TRUE(moved.agenda);
    // From January 1, 15:00 to January 2, 16:00 is 25 hours, or 90000 seconds; "Welcome" at 14:00
    // therefore lands on 15:00 the next day.
    EXPECT_EQ(moved.shiftSeconds, 86400 + 3600);
    const auto items = store.ReadAgenda(id).items;
    EXPECT_EQ(items[0].time.parts(), At(2004, 1, 2, 15, 0).parts());
    EXPECT_EQ(items[1].time.parts(), At(2004, 1, 2, 15, 30).parts());
    // One write of each, the meeting's first.
    EXPECT_EQ(recorder.changes(), (std::vector{StoreChange::Modified, StoreChange::ItemsWritten}));
}

TEST_F(HistoryStore, AgendaIsLeftAloneWhenTheDateStaysOrThereIsNone) {
    // No agenda file: the meeting moves, nothing else is written.
    MoveStatus moved = store.MoveMeeting(movedTo(At(2004, 1, 1, 16, 0)));
    // Having no agenda counts as success for the agenda part, not as a failure to follow.
    EXPECT_TRUE(moved.meeting && moved.agenda);
    EXPECT_FALSE(std::filesystem::exists(file(ItemKind::Agenda)));
    // Same time, other title: the agenda's bytes stay untouched.
    WriteFile(file(ItemKind::Agenda), ThreeEntryAgenda());
    MeetingRecord r = store.Lookup(id);
    r.title = "Other";
    recorder.notices.clear();
    moved = store.MoveMeeting(r);
    EXPECT_TRUE(moved.meeting && moved.agenda);
    EXPECT_EQ(moved.shiftSeconds, 0);
    EXPECT_EQ(ReadFile(file(ItemKind::Agenda)), ThreeEntryAgenda());
    // A single notice shows that the agenda was not written again, not even with equal bytes.
    EXPECT_EQ(recorder.changes(), std::vector{StoreChange::Modified});
}

TEST_F(HistoryStore, AMoveStandsWhenTheAgendaCannotFollow) {
    // A damaged agenda is kept as it is.
    const std::string damaged = ThreeEntryAgenda().substr(0, 30);
    WriteFile(file(ItemKind::Agenda), damaged);
    MoveStatus moved = store.MoveMeeting(movedTo(At(2004, 1, 1, 17, 0)));
    EXPECT_TRUE(moved.meeting);
    // The two results are separate: the meeting keeps its new date although its agenda keeps the
    // old times.
    EXPECT_FALSE(moved.agenda);
    EXPECT_EQ(ReadFile(file(ItemKind::Agenda)), damaged);
    EXPECT_EQ(store.Lookup(id).date, At(2004, 1, 1, 17, 0));

}

TEST_F(HistoryStore, AnAgendaWriteFailureKeepsTheMeetingsMove) {
    // A folder in the agenda's place: it can be neither read nor replaced.
    std::filesystem::create_directory(file(ItemKind::Agenda));
    // A file inside keeps the folder from being removed as an empty one would be.
    WriteFile(file(ItemKind::Agenda) + "/x", "x");
    const MoveStatus moved = store.MoveMeeting(movedTo(At(2004, 1, 1, 19, 0)));
    EXPECT_TRUE(moved.meeting);
    EXPECT_FALSE(moved.agenda);
    EXPECT_EQ(moved.agenda.path, file(ItemKind::Agenda));
    EXPECT_EQ(store.Lookup(id).date, At(2004, 1, 1, 19, 0));
}

TEST_F(HistoryStore, SnapshotsRestoreEveryFileToTheByte) {
    WriteFile(file(ItemKind::Agenda), ThreeEntryAgenda());
    // One wide text, which encoding anew might store in another form; the snapshot has to carry
    // the raw bytes.
    WriteFile(file(ItemKind::Minutes), Hex("01 00 00 00 FF FE FF 02 48 00 69 00"));
    const MeetingFiles before = store.SnapshotMeeting(id);
    ASSERT_TRUE(before.meeting);
    // A file that does not exist is an empty optional, which differs from a file holding an empty
    // list.
    EXPECT_FALSE(before.items[static_cast<std::size_t>(ItemKind::Todos)]);

    // Modified: a todo file appears, the agenda moves, the title changes.
    ASSERT_TRUE(store.MoveMeeting(movedTo(At(2005, 6, 1, 8, 0))).agenda);
    ASSERT_TRUE(store.WriteTodos(id, {TodoItem{"t", Low, 1}}));
    const MeetingFiles after = store.SnapshotMeeting(id);
    ASSERT_NE(after, before);
    ASSERT_TRUE(store.RestoreMeeting(before));
    EXPECT_EQ(store.SnapshotMeeting(id), before);
    // The record held in memory must follow the restored file, not only the bytes on disk.
    EXPECT_EQ(store.Lookup(id).date, At(2004, 1, 1, 15, 0));

    // Deleted and brought back, then deleted again by restoring "none".
    ASSERT_TRUE(store.DeleteMeeting(id));
    // Cleared after the deletion, so the notices compared below start with the restore: one for
    // the whole meeting, none for its item files.
    recorder.notices.clear();
    ASSERT_TRUE(store.RestoreMeeting(before));
    EXPECT_EQ(store.SnapshotMeeting(id), before);
    EXPECT_EQ(store.Lookup(id).title, "Budget");
    // The returning meeting must appear once in both the map and the index, with nothing left over
    // from before the deletion.
    EXPECT_EQ(store.map().size(), 1u);
    EXPECT_EQ(store.index().entries().size(), 1u);
    // Only the id is set. With no meeting and no items in it, restoring means removing whatever is
    // there.
    MeetingFiles none;
    none.id = id;
    ASSERT_TRUE(store.RestoreMeeting(none));
    EXPECT_TRUE(store.Lookup(id).isBlank());
    EXPECT_EQ(store.SnapshotMeeting(id), none);
    EXPECT_EQ(recorder.changes(), (std::vector{StoreChange::Added, StoreChange::Deleted}));

    // A meeting file holding another id is refused before anything is written.
    MeetingFiles wrong = before;
    // The meeting bytes still hold the fixture's id, so the two disagree. The snapshot includes an
    // agenda, which would appear under the wrong id if item files were written before the check.
    wrong.id = "2004030509070310";
    EXPECT_FALSE(store.RestoreMeeting(wrong));
    EXPECT_FALSE(std::filesystem::exists(ItemFileName(dir.path(), ItemKind::Agenda, wrong.id)));
}

}  // namespace
}  // namespace krx
