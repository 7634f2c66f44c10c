#include "storage/compactstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace krx {
namespace {

// Texts on both sides of the longest one kept inside the string, with the
// bytes a meeting file may hold: NUL, high bytes, line breaks.
std::vector<std::string> Texts() {
    return {"",
            "x",
            std::string(22, 'a'),
            std::string(23, 'b'),  // fills the string: its last byte is the NUL after it
            std::string(24, 'c'),
            std::string("nul\0inside", 10),
            "\xFF\xFE high bytes and a line\r\nbreak, long enough to be on the heap",
            "2004030509070210"};
}

void ExpectHolds(const CompactString& s, const std::string& text) {
    EXPECT_EQ(s.size(), text.size());
    EXPECT_EQ(s.empty(), text.empty());
    EXPECT_EQ(std::string(s), text);
    EXPECT_TRUE(s == text);
    EXPECT_EQ(s.c_str()[s.size()], '\0') << "no NUL after a text of " << text.size();
    EXPECT_EQ(std::memcmp(s.c_str(), text.data(), text.size()), 0);
}

TEST(CompactString, KeepsEveryTextThroughCopiesMovesAndReassignment) {
    for (const std::string& text : Texts()) {
        SCOPED_TRACE(text.size());
        CompactString s(text);
        ExpectHolds(s, text);
        const CompactString copy = s;
        ExpectHolds(copy, text);
        CompactString moved = std::move(s);
        ExpectHolds(moved, text);
        ExpectHolds(s, "");  // NOLINT: a moved-from string is empty and usable
        for (const std::string& other : Texts()) {
            CompactString t(other);
            t = copy;  // inline over heap, heap over inline, and the same sizes
            ExpectHolds(t, text);
            t = std::string_view(other);
            ExpectHolds(t, other);
            t = std::move(moved);
            ExpectHolds(t, text);
            moved = t;
        }
    }
}

TEST(CompactString, TakesItsOwnBytes) {
    for (const std::string& text : Texts()) {
        SCOPED_TRACE(text.size());
        CompactString s(text);
        const CompactString& same = s;
        s = same;
        ExpectHolds(s, text);
        s = s.view().substr(text.size() / 2);  // a part of itself
        ExpectHolds(s, text.substr(text.size() / 2));
        CompactString t(text);
        t += t.view();
        ExpectHolds(t, text + text);
    }
}

TEST(CompactString, ComparesAndJoinsAsItsText) {
    const CompactString a("apple"), b(std::string(30, 'b'));
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a == "apple");
    EXPECT_TRUE(std::string("apple") == a);
    EXPECT_TRUE(a != b);
    EXPECT_EQ("meeting" + a + ".mtg", "meetingapple.mtg");
    EXPECT_EQ(b.find('b'), 0u);
    EXPECT_EQ(a.substr(1, 3), "ppl");
    CompactString c;
    c.clear();
    EXPECT_TRUE(c.empty());
}

}  // namespace
}  // namespace krx
