#pragma once
// Counting in characters, not bytes: the report cuts texts after a number of
// characters and must never split one.
#include <string>
#include <string_view>

namespace krx {

// UTF-8 to code points; a byte that does not begin a well-formed sequence
// becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace krx
