#include "output.h"

namespace krx::tool {
namespace {

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) length = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) length = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) length = 4, cp = c & 0x07;
        else return false;
        if (i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Windows-1252 for 0x80..0x9F; the five unassigned bytes keep their value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString ShownText(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out.append(QChar(c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : static_cast<char16_t>(c)));
    }
    return out;
}

QString JsonString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
            case '"': out += QStringLiteral("\\\""); break;
            case '\\': out += QStringLiteral("\\\\"); break;
            case '\n': out += QStringLiteral("\\n"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            case '\t': out += QStringLiteral("\\t"); break;
            default:
                if (c < 0x20 || c == 0x7F) out += QStringLiteral("\\u%1").arg(static_cast<int>(c), 4, 16, QChar('0'));
                else out += ch;
        }
    }
    out += QChar('"');
    return out;
}

QString IsoLocalDate(const OleDateTime& date) {
    const auto p = date.parts();
    if (!p) return {};
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", p->year, p->month, p->day, p->hour, p->minute,
                             p->second);
}

QString MeetingJson(const MeetingRecord& r) {
    const QString date = IsoLocalDate(r.date);
    auto text = [](const std::string& bytes) { return JsonString(ShownText(bytes)); };
    return QStringLiteral("{\"id\": %1, \"reference\": %2, \"date\": %3, \"dateStatus\": %4, \"title\": %5, "
                          "\"venue\": %6, \"presidedBy\": %7, \"notes\": %8, \"iconIndex\": %9}")
        .arg(text(r.id), text(r.reference), date.isEmpty() ? QStringLiteral("null") : JsonString(date),
             QString::number(r.date.rawStatus()), text(r.title), text(r.venue), text(r.presidedBy),
             text(r.notes), QString::number(r.iconIndex));
}

QString TableCell(const QString& text, int width) {
    QString line;
    line.reserve(text.size());
    for (const QChar ch : text) line += (ch.unicode() < 0x20 || ch.unicode() == 0x7F) ? QChar(' ') : ch;
    line = line.simplified();
    if (line.size() > width) line = line.left(width - 1) + QChar(0x2026);
    return line;
}

}  // namespace krx::tool
