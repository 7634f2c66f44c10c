/*
 * Turns UTF-8 bytes into code points and back, so that callers can count and cut whole characters.
 * Decoding takes the length from a lead byte, gathers the continuation bytes and checks the
 * result, putting U+FFFD where that fails.
 */
#include "calendar/report/utf8.h"

#include "storage/textcodec.h"

namespace krx {
namespace {

// Length of the sequence that `lead` begins, the bits it carries and the
// smallest code point that may use that length; 0 for a byte that cannot
// begin one.
struct Lead {
    int length;
    char32_t bits;
    char32_t min;
};

Lead ReadLead(unsigned char b) {
    if (b < 0x80) return {1, b, 0};
    // C0 and C1 are left out: they could only begin overlong forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF) return {2, static_cast<char32_t>(b & 0x1F), 0x80};
    if (b >= 0xE0 && b <= 0xEF) return {3, static_cast<char32_t>(b & 0x0F), 0x800};
    if (b >= 0xF0 && b <= 0xF4) return {4, static_cast<char32_t>(b & 0x07), 0x10000};
    return {0, 0, 0};
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Lead lead = ReadLead(static_cast<unsigned char>(text[i]));
        bool ok = lead.length > 0 && text.size() - i >= static_cast<std::size_t>(lead.length);
        char32_t cp = lead.bits;
        for (int k = 1; ok && k < lead.length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // E0 80 80 passes the byte checks but gives 0, below the 0x800 that three bytes need.
        if (ok && (cp < lead.min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so a cut-off E2 82 gives two U+FFFD, and a good character
            // right after a bad byte is kept.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(lead.length);
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : text) AppendUtf8(out, cp);
    return out;
}

}  // namespace krx
