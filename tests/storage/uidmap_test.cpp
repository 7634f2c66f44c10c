// The file that remembers which meeting each imported event became.
#include <gtest/gtest.h>

#include "storage/archive.h"
#include "storage/uidmap.h"
#include "storage_support.h"

namespace krx {
namespace {

TEST(UidMap, SavedEntriesLoadBackWithAwkwardCharactersAndReplacedLinks) {
    test::TempDir dir;
    UidMap map(dir.path());
    ASSERT_TRUE(map.Load());  // no file yet: empty
    EXPECT_EQ(map.size(), 0u);
    map.Set("plain@x", "", "2024010109000010");
    // Tab and newline separate fields and lines in the file and % starts an escape, so this uid
    // loads back only if Save escapes all of them.
    map.Set("tab\there\nline%25\r", "20240102T090000Z", "2024010209000010");
    map.Set("series", "20240103T090000", "2024010309000010");
    // Same uid and occurrence as the call before, so the meeting is replaced and 2024010309000010
    // loses its link.
    map.Set("series", "20240103T090000", "2024010409000010");  // the event now makes another meeting
    // A meeting belongs to one event at a time: this takes it away from plain@x, so the five Set
    // calls leave three entries.
    map.Set("moved", "", "2024010109000010");                  // the meeting now comes from another event
    ASSERT_TRUE(map.Save().ok);

    UidMap again(dir.path());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.size(), 3u);
    EXPECT_EQ(again.MeetingOf("plain@x"), std::nullopt);
    EXPECT_EQ(again.MeetingOf("moved"), "2024010109000010");
    EXPECT_EQ(again.MeetingOf("tab\there\nline%25\r", "20240102T090000Z"), "2024010209000010");
    EXPECT_EQ(again.MeetingOf("tab\there\nline%25\r"), std::nullopt);  // the occurrence is part of the key
    EXPECT_EQ(again.MeetingOf("series", "20240103T090000"), "2024010409000010");
    EXPECT_EQ(again.UidOf("2024010309000010"), std::nullopt);
    EXPECT_EQ(again.UidOf("2024010209000010"), std::make_pair(std::string("tab\there\nline%25\r"),
                                                             std::string("20240102T090000Z")));
    again.RemoveMeeting("2024010409000010");
    EXPECT_EQ(again.MeetingOf("series", "20240103T090000"), std::nullopt);
}

TEST(UidMap, LinesThatDoNotParseArePassedOver) {
    test::TempDir dir;
    // The fields are uid, occurrence and meeting. The second line has no separators, the third a
    // bad escape, the fourth a meeting name that is refused; the last one counts even without a
    // closing newline.
    ASSERT_TRUE(CommitBytes(dir.file(std::string(kUidMapFileName)),
                            "good\t\t2024010109000010\nno tabs\nbad%zz\t\t2024010109000011\n"
                            "unsafe\t\t../x\nlast\t\t2024010109000012"));
    UidMap map(dir.path());
    ASSERT_TRUE(map.Load());
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.MeetingOf("good"), "2024010109000010");
    EXPECT_EQ(map.MeetingOf("last"), "2024010109000012");
}

}  // namespace
}  // namespace krx
