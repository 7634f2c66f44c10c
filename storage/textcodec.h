#pragma once
// Text is stored as bytes exactly as typed. New text is UTF-8; older files may
// hold single-byte Windows-1252 text. These turn stored bytes into UTF-8 for
// showing, without ever changing what is stored.
#include <cstdint>
#include <string>
#include <string_view>

namespace krx {

bool IsValidUtf8(std::string_view bytes);
// The bytes themselves when they are valid UTF-8, otherwise read as Windows-1252.
std::string ShownUtf8(std::string_view bytes);
// UTF-16LE bytes to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes);
void AppendUtf8(std::string& out, std::uint32_t codePoint);
// UTF-8 to code points, for counting and cutting in characters; a byte that
// does not begin a well-formed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace krx
