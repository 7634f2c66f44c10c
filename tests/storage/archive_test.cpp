#include "storage/archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>

#include "storage_support.h"

namespace krx {
namespace {

using test::Hex;
using test::ToHex;

std::string StringBytes(std::string_view text) {
    ArchiveWriter w;
    w.writeString(text);
    return w.bytes();
}

TEST(ArchiveWriter, IntegersAndShortStrings) {
    ArchiveWriter w;
    w.writeInt32(0);
    w.writeInt32(-2);
    w.writeInt32(0x01020304);
    w.writeString("");
    w.writeString("abc");
    EXPECT_EQ(ToHex(w.bytes()), "00 00 00 00 FE FF FF FF 04 03 02 01 00 03 61 62 63");
}

TEST(ArchiveWriter, LengthPrefixes) {
    struct Case { std::size_t length; std::string prefix; };
    for (const Case& c : {Case{254, "FE"}, Case{255, "FF FF 00"}, Case{300, "FF 2C 01"},
                          Case{65533, "FF FD FF"}, Case{65534, "FF FF FF FE FF 00 00"},
                          Case{70000, "FF FF FF 70 11 01 00"}}) {
        const std::string text(c.length, 'x');
        const std::string bytes = StringBytes(text);
        const std::size_t prefix = bytes.size() - c.length;
        EXPECT_EQ(ToHex(bytes.substr(0, prefix)), c.prefix) << c.length;
        EXPECT_EQ(bytes.substr(prefix), text);
        EXPECT_EQ(ArchiveReader(bytes).readString(), text) << c.length;
    }
}

TEST(ArchiveWriter, Dates) {
    ArchiveWriter w;
    w.writeDate(OleDateTime::FromParts(2004, 1, 1, 14, 30, 0));
    EXPECT_EQ(ToHex(w.bytes()), "00 00 00 00 55 55 55 55 73 8C E2 40");
    ArchiveWriter negative;
    negative.writeDate(OleDateTime::FromParts(1899, 12, 29, 6, 0, 0));
    EXPECT_EQ(ToHex(negative.bytes()), "00 00 00 00 00 00 00 00 00 00 F4 BF");
}

TEST(ArchiveReader, DateKeepsRawStatusAndValueBits) {
    // Odd status and a NaN with a payload must come back bit for bit.
    const std::string bytes = Hex("07 00 00 00 01 02 03 04 05 06 F8 7F") + Hex("FF FF FF FF 00 00 00 00 00 00 F0 3F");
    ArchiveReader in(bytes);
    const OleDateTime a = in.readDate();
    const OleDateTime b = in.readDate();
    EXPECT_EQ(a.rawStatus(), 7);
    EXPECT_TRUE(std::isnan(a.value()));
    EXPECT_EQ(b.rawStatus(), -1);
    EXPECT_EQ(b.value(), 1.0);
    ArchiveWriter w;
    w.writeDate(a);
    w.writeDate(b);
    EXPECT_EQ(w.bytes(), bytes);
}

TEST(ArchiveReader, WideStringsBecomeUtf8) {
    struct Case { std::string bytes; std::string text; };
    const Case cases[] = {
        {Hex("FF FE FF 02 48 00 69 00"), "Hi"},
        {Hex("FF FE FF 04 E9 00 AC 20 3D D8 00 DE"), "\xC3\xA9\xE2\x82\xAC"
                                                      "\xF0\x9F\x98\x80"},  // é € 😀 (a surrogate pair)
        {Hex("FF FE FF 00"), ""},
        {Hex("FF FE FF 02 00 D8 41 00"), "\xEF\xBF\xBD" "A"},   // lone high surrogate
        {Hex("FF FE FF 01 00 DC"), "\xEF\xBF\xBD"},             // lone low surrogate
        {Hex("FF FE FF FF 01 00") + std::string(2, 'a') , "\xE6\x85\xA1"},  // 16-bit unit count
    };
    for (const Case& c : cases) {
        ArchiveReader in(c.bytes);
        try {
            EXPECT_EQ(in.readString(), c.text) << ToHex(c.bytes);
        } catch (const ArchiveEndOfFile&) {
            ADD_FAILURE() << "threw for " << ToHex(c.bytes);
        }
    }
}

TEST(ArchiveReader, TruncationRaisesEndOfFile) {
    // Inside a prefix, inside the text, inside a date, inside an int.
    const std::string cases[] = {"", Hex("FF"), Hex("FF 2C"), Hex("FF FF FF 10 00"), Hex("03 61 62"),
                                 Hex("FF 2C 01 61"), Hex("FF FE FF 02 48 00 69"), Hex("FF FE")};
    for (const std::string& bytes : cases) {
        ArchiveReader in(bytes);
        EXPECT_THROW(in.readString(), ArchiveEndOfFile) << ToHex(bytes);
    }
    EXPECT_THROW(ArchiveReader(Hex("00 00 00 00 55 55 55 55 73 8C E2")).readDate(), ArchiveEndOfFile);
    EXPECT_THROW(ArchiveReader(Hex("01 00 00")).readInt32(), ArchiveEndOfFile);
    // A second wide marker cannot be read on.
    EXPECT_THROW(ArchiveReader(Hex("FF FE FF FF FE FF 00")).readString(), ArchiveEndOfFile);
}

TEST(ArchiveReader, HugeLengthThrowsWithoutAllocating) {
    // 4 GiB of text announced in a 12-byte file; under ASan an attempt to
    // allocate it would abort.
    ArchiveReader narrow(Hex("FF FF FF FF FF FF FF 61 62 63 64 65"));
    EXPECT_THROW(narrow.readString(), ArchiveEndOfFile);
    ArchiveReader wide(Hex("FF FE FF FF FF FF FF FF FF 61 62"));
    EXPECT_THROW(wide.readString(), ArchiveEndOfFile);
}

TEST(ArchiveReader, LeftoverBytesAreIgnored) {
    ArchiveReader in(Hex("03 61 62 63 99 98"));
    EXPECT_EQ(in.readString(), "abc");
    EXPECT_EQ(in.remaining(), 2u);
}

TEST(ArchiveFiles, CommitThenOpen) {
    test::TempDir dir;
    const std::string path = dir.file("x.bin");
    ArchiveWriter w;
    w.writeString("first");
    ASSERT_TRUE(w.commit(path));
    ArchiveWriter w2;
    w2.writeString("second");
    ASSERT_TRUE(w2.commit(path));
    ArchiveReader in;
    ASSERT_TRUE(in.open(path));
    EXPECT_EQ(in.readString(), "second");
    // Nothing but the target is left in the folder.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries, (void)e;
    EXPECT_EQ(entries, 1);

    // The file gets the permissions of any new file here, not a private 0600.
    test::WriteFile(dir.file("plain"), "x");
    struct stat info{}, plain{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    ASSERT_EQ(::stat(dir.file("plain").c_str(), &plain), 0);
    EXPECT_EQ(info.st_mode & 0777, plain.st_mode & 0777);
}

TEST(ArchiveFiles, FailedCommitReportsAndKeepsTheOldFile) {
    test::TempDir dir;
    ArchiveWriter w;
    w.writeString("new");
    std::string error;
    // The parent is a regular file, so nothing can be created there, not even as root.
    test::WriteFile(dir.file("plain"), "x");
    EXPECT_FALSE(w.commit(dir.file("plain/meeting.mtg"), &error));
    EXPECT_NE(error.find(std::strerror(ENOTDIR)), std::string::npos) << error;
    EXPECT_FALSE(w.commit(dir.file("missing/meeting.mtg"), &error));
    EXPECT_NE(error.find(std::strerror(ENOENT)), std::string::npos) << error;
    // The target is a folder: the rename fails and the temporary file goes.
    std::filesystem::create_directory(dir.file("folder.mtg"));
    test::WriteFile(dir.file("folder.mtg/inner"), "x");
    EXPECT_FALSE(w.commit(dir.file("folder.mtg"), &error));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries, (void)e;
    EXPECT_EQ(entries, 2) << "no temporary file left behind";
    EXPECT_EQ(test::ReadFile(dir.file("folder.mtg/inner")), "x");
}

TEST(ArchiveFiles, OpenFailsForMissingFile) {
    test::TempDir dir;
    ArchiveReader in;
    EXPECT_FALSE(in.open(dir.file("nothing")));
    std::string bytes = "stale";
    int err = 0;
    EXPECT_FALSE(ReadWholeFile(dir.file("nothing"), bytes, &err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_TRUE(bytes.empty());
    // A file larger than one read buffer arrives whole.
    const std::string big(10000, 'q');
    test::WriteFile(dir.file("big"), big);
    ASSERT_TRUE(ReadWholeFile(dir.file("big"), bytes));
    EXPECT_EQ(bytes, big);
    test::WriteFile(dir.file("empty"), "");
    ASSERT_TRUE(ReadWholeFile(dir.file("empty"), bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(ArchiveFiles, OnlyRegularFilesAreRead) {
    // A pipe without a writer would block a plain open for ever.
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.mtg").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    std::string bytes;
    int err = 0;
    EXPECT_FALSE(ReadWholeFile(dir.file("pipe.mtg"), bytes, &err));
    EXPECT_EQ(err, EINVAL);
    EXPECT_FALSE(ReadWholeFile(dir.file("folder"), bytes, &err));
    EXPECT_EQ(err, EISDIR);
    EXPECT_FALSE(ArchiveReader().open(dir.file("pipe.mtg")));
}

}  // namespace
}  // namespace krx
