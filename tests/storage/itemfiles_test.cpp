/*
 * Pins down the byte layout of a meeting's four item files and the code that names, encodes,
 * decodes, writes and reads them. The first tests stay in memory: encoder output is compared with
 * literal bytes, and the decoders are fed round trips, odd counts and cut input. The tests on
 * ItemFileTest go through real files in a temporary folder. A decoder returns the entries it got
 * before a break together with a damaged flag and an error text, so the tests check the entries
 * and the flag side by side.
 */
#include "storage/itemfiles.h"
#include "storage/archive.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "storage_support.h"

namespace krx {
namespace {

using test::Hex;
using test::ReadFile;
using test::ToHex;
using test::WriteFile;
using Strings = std::vector<std::string>;

const std::string kId = "2004030509070210";

// 9:30 is 9.5/24 of a day, which no double holds exactly, so KnownBytes also pins how the fraction
// is rounded.
AgendaItem Opening() {
    return AgendaItem{OleDateTime::FromParts(2004, 1, 1, 9, 30, 0), "Opening"};
}

TEST(ItemFiles, NamesUseTheTrimmedIdAndEachPrefix) {
    EXPECT_EQ(ItemFileName("/w", ItemKind::Agenda, kId), "/w/agenda2004030509070210.agd");
    // The blank and the tab around the id must not end up in the file name.
    EXPECT_EQ(ItemFileName("/w", ItemKind::Attendees, " " + kId + "\t"), "/w/Attendees2004030509070210.atn");
    EXPECT_EQ(ItemFileName("/w/", ItemKind::Minutes, kId), "/w/krx2004030509070210.krx");
    EXPECT_EQ(ItemFileName("/w", ItemKind::Todos, kId), "/w/todo2004030509070210.tdo");
}

TEST(ItemFiles, KnownBytes) {
    // After the 4-byte little-endian count come eight bytes for priority and done, then a length
    // byte and the text. High and 0 both encode as zeros.
    EXPECT_EQ(ToHex(EncodeTodos({TodoItem{"Call", High, 0}})),
              "01 00 00 00 00 00 00 00 00 00 00 00 04 43 61 6C 6C");
    EXPECT_EQ(ToHex(EncodeStrings({"Ann", "Bo"})), "02 00 00 00 03 41 6E 6E 02 42 6F");
    // An agenda entry starts with 12 bytes of time: four of status, zero here, then the 8-byte
    // double. The length byte 07 and the text follow.
    EXPECT_EQ(ToHex(EncodeAgenda({Opening()})),
              ToHex(Hex("01 00 00 00 00 00 00 00") + Hex("AB AA AA AA 6C 8C E2 40") + Hex("07") + "Opening"));
    // The serial counts days from 1899-12-30: 37987 whole days plus 9.5/24 = 0.3958333.
    EXPECT_EQ(Opening().time.value(), 37987.395833333336);
    EXPECT_EQ(ToHex(EncodeTodos({})), "00 00 00 00");
}

TEST(ItemFiles, DecodeRoundTrips) {
    // The second time has a negative serial and a non-zero status, so both parts must survive as
    // they are.
    const auto agenda = DecodeAgenda(EncodeAgenda({Opening(), {OleDateTime(-1.25, 2), "Late"}}));
    ASSERT_EQ(agenda.items.size(), 2u);
    EXPECT_FALSE(agenda.damaged);
    EXPECT_EQ(agenda.items[0].time, Opening().time);
    EXPECT_EQ(agenda.items[1].time, OleDateTime(-1.25, 2));
    EXPECT_EQ(agenda.items[1].text, "Late");

    // KnownBytes has only zeros in these fields; non-zero values show that priority and done are
    // really read back.
    const auto todos = DecodeTodos(EncodeTodos({{"a", Low, 1}, {"b", Medium, 0}}));
    ASSERT_EQ(todos.items.size(), 2u);
    EXPECT_EQ(todos.items[0].priority, Low);
    EXPECT_EQ(todos.items[0].done, 1);
    EXPECT_EQ(todos.items[1].text, "b");

    // An empty text still counts as an entry, and line breaks pass through unconverted.
    EXPECT_EQ(DecodeStrings(EncodeStrings({"x", "", "line\r\nbreak"})).items, (Strings{"x", "", "line\r\nbreak"}));
}

TEST(ItemFiles, ZeroAndNegativeCountsGiveEmptyLists) {
    // The count is signed: these are 0, -1 and the lowest 32-bit value. Read as unsigned, the last
    // two would promise billions of entries and come out damaged.
    for (const std::string& bytes : {Hex("00 00 00 00"), Hex("FF FF FF FF"), Hex("00 00 00 80 41 42")}) {
        EXPECT_TRUE(DecodeAgenda(bytes).items.empty());
        EXPECT_FALSE(DecodeAgenda(bytes).damaged) << ToHex(bytes);
        EXPECT_FALSE(DecodeStrings(bytes).damaged);
        EXPECT_FALSE(DecodeTodos(bytes).damaged);
    }
}

TEST(ItemFiles, ExtraBytesAreIgnored) {
    // The count of 1 ends the reading after "Bo"; the three FF bytes behind it are never taken as
    // another entry.
    const auto list = DecodeStrings(Hex("01 00 00 00 02 42 6F FF FF FF"));
    EXPECT_EQ(list.items, (Strings{"Bo"}));
    EXPECT_FALSE(list.damaged);
}

TEST(ItemFiles, HugeCountInASmallFileAllocatesNothing) {
    // 0x7FFFFFFF entries promised by a 12-byte file: under ASan a reservation
    // of that size would fail the test.
    const std::string bytes = Hex("FF FF FF 7F 00 00 00 00 00 00 00 00");
    const auto strings = DecodeStrings(bytes);
    // Eight bytes follow the count, and each zero byte is the length of an empty text. The ninth
    // entry finds no data, hence eight items and damage.
    EXPECT_EQ(strings.items, (Strings{"", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(strings.damaged);
    const auto todos = DecodeTodos(bytes);
    EXPECT_TRUE(todos.items.empty());
    EXPECT_TRUE(todos.damaged);
    const auto agenda = DecodeAgenda(bytes);
    EXPECT_TRUE(agenda.items.empty());
    EXPECT_TRUE(agenda.damaged);
}

// A count of millions of empty entries: the list stops at the most a list
// holds, says so, and never reserves more than the bytes can carry.
TEST(ItemFiles, ListsStopAtTheEntryLimit) {
    // The count bytes are 0x02000000, or 33554432 entries. The 1000 spare bytes make sure the
    // limit ends the list and not the end of the data.
    const std::string many = Hex("00 00 00 02") + std::string(kMaxItemEntries + 1000, '\0');
    const auto strings = DecodeStrings(many);
    EXPECT_EQ(strings.items.size(), kMaxItemEntries);
    EXPECT_LE(strings.items.capacity(), kMaxItemEntries);
    EXPECT_TRUE(strings.damaged);
    EXPECT_FALSE(strings.error.empty());
    // A file that holds fewer than it declares reserves only what fits.
    const auto few = DecodeStrings(Hex("00 00 00 02") + std::string(100, '\0'));
    EXPECT_EQ(few.items.size(), 100u);
    // Growth by doubling would end at a capacity of 128, so this bound needs a reservation sized
    // from the bytes present.
    EXPECT_LE(few.items.capacity(), 100u);
    // Up to the limit is sound.
    const auto full = DecodeStrings(Hex("00 00 01 00") + std::string(kMaxItemEntries, '\0'));
    // The bytes 00 00 01 00 are 65536, exactly the limit; reaching it is no damage, only going
    // past it.
    EXPECT_EQ(full.items.size(), kMaxItemEntries);
    EXPECT_FALSE(full.damaged);
}

// Cutting a two-entry file anywhere keeps the entries that were whole and
// says it is damaged; only the whole file is sound.
template <class Decode>
void CheckEveryTruncation(const std::string& bytes, std::size_t firstEntryEnd, Decode decode) {
    // The loop includes both ends: a cut at 0 loses even the count, and a cut at the full size is
    // no cut.
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const auto list = decode(bytes.substr(0, n));
        const bool whole = n == bytes.size();
        EXPECT_EQ(list.damaged, !whole) << "cut at " << n;
        EXPECT_EQ(list.error.empty(), whole) << "cut at " << n;
        // firstEntryEnd is the offset just past the first entry. For "Ann" and "Bo", 11 bytes with
        // the first entry ending at 8, cuts 0 to 7 give nothing, 8 to 10 give "Ann" and 11 gives
        // both.
        const std::size_t expected = whole ? 2 : (n >= firstEntryEnd ? 1 : 0);
        EXPECT_EQ(list.items.size(), expected) << "cut at " << n;
    }
}

TEST(ItemFiles, TruncationAtEveryByte) {
    // The offsets add up the count, the fixed fields and the text with its length byte: 4 + 12 + 8
    // = 24 for "Opening". They must change with the sample entries.
    CheckEveryTruncation(EncodeAgenda({Opening(), Opening()}), 4 + 12 + 8, DecodeAgenda);
    CheckEveryTruncation(EncodeStrings({"Ann", "Bo"}), 4 + 4, DecodeStrings);
    CheckEveryTruncation(EncodeTodos({{"Call", High, 0}, {"x", Low, 1}}), 4 + 8 + 5, DecodeTodos);
}

TEST(ItemFiles, FreshTodoFromAFileStartsHighAndOpen) {
    EXPECT_EQ(TodoItem{}.priority, High);
    EXPECT_EQ(TodoItem{}.done, 0);
}

// GoogleTest builds a new fixture object for each test, so tests can share kId without seeing one
// another's files.
class ItemFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(ItemFileTest, AFileLargerThanAnyListIsDamagedAndNotRead) {
    const std::string id = "2004030509070210";
    ASSERT_TRUE(WriteAttendees(dir.path(), id, {"Ann"}));
    const std::string path = ItemFileName(dir.path(), ItemKind::Attendees, id);
    // Growing the file leaves a sound one-entry list at its start, and extra bytes are otherwise
    // ignored. Only a size check made before decoding explains the empty result below.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxStoredFileBytes) + 1), 0);
    const auto list = ReadAttendees(dir.path(), id);
    EXPECT_TRUE(list.items.empty());
    EXPECT_TRUE(list.damaged);
    EXPECT_NE(list.error.find("larger than"), std::string::npos);
}

TEST_F(ItemFileTest, MissingFilesReadEmpty) {
    for (const auto& list : {ReadAttendees(dir.path(), kId), ReadMinutes(dir.path(), kId)}) {
        EXPECT_TRUE(list.items.empty());
        // A missing file is a normal state, unlike an empty one, which counts as damaged.
        EXPECT_FALSE(list.damaged);
    }
    EXPECT_TRUE(ReadAgenda(dir.path(), kId).items.empty());
    EXPECT_TRUE(ReadTodos(dir.path(), kId).items.empty());
}

TEST_F(ItemFileTest, WriteThenReadEachKind) {
    ASSERT_TRUE(WriteAgenda(dir.path(), kId, {Opening()}));
    ASSERT_TRUE(WriteAttendees(dir.path(), kId, {"Ann", "Bo"}));
    // Written with a leading blank and read back below with the plain id: both must lead to the
    // same file.
    ASSERT_TRUE(WriteMinutes(dir.path(), " " + kId, {"one"}));
    ASSERT_TRUE(WriteTodos(dir.path(), kId, {{"Call", High, 0}}));
    EXPECT_EQ(ReadFile(dir.file("Attendees" + kId + ".atn")), Hex("02 00 00 00 03 41 6E 6E 02 42 6F"));
    EXPECT_EQ(ReadAgenda(dir.path(), kId).items.at(0).text, "Opening");
    EXPECT_EQ(ReadAttendees(dir.path(), kId).items, (Strings{"Ann", "Bo"}));
    EXPECT_EQ(ReadMinutes(dir.path(), kId).items, (Strings{"one"}));
    EXPECT_EQ(ReadTodos(dir.path(), kId).items.at(0).text, "Call");
    // Emptying a list leaves a 4-byte file, not no file.
    ASSERT_TRUE(WriteTodos(dir.path(), kId, {}));
    EXPECT_EQ(ReadFile(dir.file("todo" + kId + ".tdo")), Hex("00 00 00 00"));
}

TEST_F(ItemFileTest, DamagedFileKeepsEntriesBeforeTheBreak) {
    // Three entries are promised: "a", "b" and one whose length byte says 5 with a single byte
    // behind it.
    WriteFile(dir.file("krx" + kId + ".krx"), Hex("03 00 00 00 01 61 01 62 05 63"));
    const auto list = ReadMinutes(dir.path(), kId);
    EXPECT_EQ(list.items, (Strings{"a", "b"}));
    EXPECT_TRUE(list.damaged);
    // An empty file is not a missing one: it lost even its count.
    WriteFile(dir.file("todo" + kId + ".tdo"), "");
    EXPECT_TRUE(ReadTodos(dir.path(), kId).damaged);
    EXPECT_TRUE(ReadTodos(dir.path(), kId).items.empty());
}

TEST_F(ItemFileTest, UnsafeIdsNeverReachAPath) {
    std::filesystem::create_directory(dir.file("sub"));
    WriteFile(dir.file("agenda.agd"), Hex("01 00 00 00"));
    const std::string root = dir.file("sub");
    // Nothing, only blanks, dots, path separators and an embedded NUL. The last needs its explicit
    // length, or the string would end at "a".
    for (const std::string& id : Strings{"", "  ", "..", "/../x", std::string("a\0b", 3)}) {
        EXPECT_FALSE(WriteAttendees(root, id, {"x"})) << id;
        // A refused id reads as damaged, so a caller can tell it from a meeting that has no file
        // yet.
        EXPECT_TRUE(ReadAgenda(root, id).damaged);
        EXPECT_TRUE(ReadAgenda(root, id).items.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(root));
}

TEST_F(ItemFileTest, FailedWriteIsReported) {
    // A regular file stands where the folder should be, so the write fails whatever rights the
    // user running the test has.
    WriteFile(dir.file("file"), "x");
    const StoreStatus status = WriteTodos(dir.file("file"), kId, {{"Call", High, 0}});
    EXPECT_FALSE(status);
    // The status names the item file that was asked for.
    EXPECT_EQ(status.path, dir.file("file") + "/todo" + kId + ".tdo");
    EXPECT_FALSE(status.message.empty());
    // Even an empty list needs a write, and the missing folder is not created for it.
    EXPECT_FALSE(WriteAgenda(dir.file("missing"), kId, {}));
}

}  // namespace
}  // namespace krx
