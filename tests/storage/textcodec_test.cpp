#include <gtest/gtest.h>

#include "storage/textcodec.h"

namespace krx {
namespace {

TEST(TextCodec, ShowsUtf8AsIsAndOtherBytesThroughWindows1252) {
    struct Case {
        std::string stored;
        std::string shown;
    } cases[] = {
        {"Budget", "Budget"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},                       // UTF-8 stays
        {"caf\xE9", "caf\xC3\xA9"},                           // 1252 e-acute
        {"\x80 \x93q\x94", "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},  // euro, curly quotes
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                     // overlong UTF-8 is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},     // nor is an encoded surrogate
        {"\x81", "\xC2\x81"},                                 // unassigned 1252 byte keeps its value
    };
    for (const Case& c : cases) EXPECT_EQ(ShownUtf8(c.stored), c.shown) << c.stored;
}

// One decoder serves both the check and the cutting in characters: a text is
// valid exactly when it decodes without a replacement, and then encodes back
// to the same bytes.
TEST(TextCodec, CheckAndDecodeAgree) {
    const std::string cases[] = {"", "Budget", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x9B\xAB",
                                 "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
                                 "a\xFF", "\xC3", "\xE2\x82", "\x80" "abc", "\xC3\xA9\xC3"};
    for (const std::string& c : cases) {
        const std::u32string decoded = DecodeUtf8(c);
        const bool replaced = decoded.find(U'\uFFFD') != std::u32string::npos;
        EXPECT_EQ(IsValidUtf8(c), !replaced) << c;
        if (!replaced) {
            EXPECT_EQ(EncodeUtf8(decoded), c);
        }
    }
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xC3"), U"a\u00E9\uFFFD");  // a cut sequence: one replacement a byte
}

}  // namespace
}  // namespace krx
