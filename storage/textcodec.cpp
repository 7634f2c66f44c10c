/*
 * Converts text between UTF-8, UTF-16LE, Windows-1252 and code points, with no state between
 * calls. DecodeAt holds the rules for well-formed UTF-8: IsValidUtf8 stops at its first failure,
 * while DecodeUtf8 puts in U+FFFD and goes on. Utf16ToUtf8, EncodeUtf8 and ShownUtf8 write their
 * output through AppendUtf8.
 */
#include "storage/textcodec.h"

namespace krx {

// Encodes the value as given, with no range or surrogate check, so callers must pass a real code
// point. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// UTF-16LE to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // An odd last byte is dropped: 5 bytes hold 2 units.
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t i) {
        // The casts matter where char is signed: a low byte of 0x80 or more would otherwise extend
        // its sign over the high byte.
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                          (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const std::uint16_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The low half is used
                // up here, hence the extra step of i.
                AppendUtf8(out, 0x10000 + ((u - 0xD800u) << 10) + (low - 0xDC00u));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    return out;
}

namespace {

// The code point that starts at `text[i]` and the bytes it takes; a length of
// 0 for a byte that does not begin a well-formed sequence (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate or a value
// past U+10FFFF).
struct Decoded {
    char32_t cp;
    std::size_t length;
};

// Needs i < text.size(). C0, C1 and F5 upwards are turned away at once, since they could only
// begin overlong forms or values past U+10FFFF.
Decoded DecodeAt(std::string_view text, std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length;
    char32_t cp, min;
    if (b < 0x80) return {b, 1};
    if (b >= 0xC2 && b <= 0xDF) length = 2, cp = b & 0x1F, min = 0x80;
    else if (b >= 0xE0 && b <= 0xEF) length = 3, cp = b & 0x0F, min = 0x800;
    else if (b >= 0xF0 && b <= 0xF4) length = 4, cp = b & 0x07, min = 0x10000;
    else return {0, 0};
    // Checked before the loop, so that text[i + k] stays inside the view.
    if (text.size() - i < length) return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (next & 0x3F);
    }
    // `min` catches the overlong forms that the first byte lets through: E0 80 AF decodes to 0x2F,
    // below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, length};
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = DecodeAt(s, i);
        if (d.length == 0) return false;
        i += d.length;
    }
    return true;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = DecodeAt(text, i);
        out.push_back(d.length ? d.cp : U'\uFFFD');
        // Only one byte is skipped after a failure, because the next may begin a good sequence: C3
        // 41 becomes U+FFFD and then 'A'.
        i += d.length ? d.length : 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : text) AppendUtf8(out, cp);
    return out;
}

namespace {
// Windows-1252 for 0x80..0x9F; the five unassigned bytes keep their value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

// The choice is made for the whole string: one malformed byte makes all of it read as
// Windows-1252, including parts that are good UTF-8. A lone E9 is cut as UTF-8 and so comes out as
// U+00E9.
std::string ShownUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : c);
    }
    return out;
}

}  // namespace krx
