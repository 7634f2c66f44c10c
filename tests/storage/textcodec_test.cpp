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

}  // namespace
}  // namespace krx
