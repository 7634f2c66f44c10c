/*
 * Stored bytes, file names and typed arguments are turned into text that fits one output line, a
 * JSON value or a table column. Stored bytes are decoded by ShownText first; escaping for messages
 * and for JSON then shares one routine, which differs only in how it treats double quotes. Table
 * output measures text in terminal columns instead of characters, with one width function behind
 * measuring, cutting and padding, so that the three agree. Nothing here keeps state between calls.
 */
#include "output.h"

#include <QFile>
#include <QList>

#include "storage/textcodec.h"

namespace krx::tool {

QString ShownText(std::string_view bytes) {
    const std::string utf8 = ShownUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Goes through Qt's file name encoding, the one QFile uses, so the bytes name the same file that
// Qt would open.
std::string FileNameBytes(const QString& argument) {
    const QByteArray encoded = QFile::encodeName(argument);
    return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

namespace {

// Escapes backslashes and control characters (C0, DEL and C1); `quote`
// escapes double quotes too.
QString Escaped(const QString& text, bool quote) {
    QString out;
    out.reserve(text.size());
    // Works on UTF-16 units. The halves of a surrogate pair are not in the control category, so an
    // emoji passes through whole.
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
            case '"': out += quote ? QStringLiteral("\\\"") : QStringLiteral("\""); break;
            // Doubled so that the output stays unambiguous: a real newline shows as \n, while a
            // name holding a backslash and an n shows as \\n.
            case '\\': out += QStringLiteral("\\\\"); break;
            case '\n': out += QStringLiteral("\\n"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            case '\t': out += QStringLiteral("\\t"); break;
            default:
                if (ch.category() == QChar::Other_Control) {
                    out += QStringLiteral("\\u%1").arg(static_cast<int>(c), 4, 16, QChar('0'));
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

}  // namespace

QString EscapedName(std::string_view bytes) { return Escaped(ShownText(bytes), false); }

QString EscapedArgument(const QString& argument) { return Escaped(argument, false); }

QString JsonString(const QString& text) {
    return QChar('"') + Escaped(text, true) + QChar('"');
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
    // All values are filled in by a single arg() call, which replaces the markers in one pass.
    // With chained calls a title containing "%5" would be taken for a marker and overwritten by a
    // later value.
    return QStringLiteral("{\"id\": %1, \"reference\": %2, \"date\": %3, \"dateStatus\": %4, \"title\": %5, "
                          "\"venue\": %6, \"presidedBy\": %7, \"notes\": %8, \"iconIndex\": %9}")
        .arg(text(r.id), text(r.reference), date.isEmpty() ? QStringLiteral("null") : JsonString(date),
             QString::number(r.date.rawStatus()), text(r.title), text(r.venue), text(r.presidedBy),
             text(r.notes), QString::number(r.iconIndex));
}

namespace {

int CodePointWidth(char32_t c) {
    if (c == 0) return 0;
    const QChar::Category category = QChar::category(c);
    // Tested before the table because some marks lie inside its wide ranges: U+302A is a combining
    // mark within 0x2E80 to 0x303E and must count 0, not 2.
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || category == QChar::Other_Format)
        return 0;
    if (c >= 0x1160 && c <= 0x11FF) return 0;  // Hangul vowels and finals join the syllable before
    struct Range { char32_t first, last; };
    // East Asian Wide and Fullwidth blocks, and the emoji that show as two columns.
    static constexpr Range kWide[] = {
        {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
        {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
        {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
        {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
        {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
        {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
        {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
        {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
        {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
        {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
        {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
        {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
        {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    for (const Range& r : kWide) {
        // Relies on the ranges being in ascending order without overlap; an entry out of place
        // could be skipped. The letter A (0x41) is below the first range and leaves at once with
        // width 1.
        if (c < r.first) break;
        if (c <= r.last) return 2;
    }
    return 1;
}

}  // namespace

int DisplayWidth(const QString& text) {
    int width = 0;
    // Counts whole code points, so a character outside the basic plane is measured once and not as
    // two halves.
    for (const char32_t c : text.toUcs4()) width += CodePointWidth(c);
    return width;
}

QString TableCell(const QString& text, int width) {
    QString line;
    line.reserve(text.size());
    // Controls become blanks before simplified() runs, which then merges and trims them: "a",
    // newline, tab, "b" ends as "a b".
    for (const QChar ch : text) line += ch.category() == QChar::Other_Control ? QChar(' ') : ch;
    line = line.simplified();
    if (DisplayWidth(line) <= width) return line;
    // Whole characters up to one column short of the width, then the ellipsis.
    QString cut;
    int used = 0;
    for (const char32_t c : line.toUcs4()) {
        const int w = CodePointWidth(c);
        // Keeps one column for the ellipsis. Three wide characters cut to 4 columns leave room for
        // 3: the first takes 2, the second would make 4, so the cell is one character and the
        // ellipsis, 3 columns in all.
        if (used + w > width - 1) break;
        cut += QString::fromUcs4(&c, 1);
        used += w;
    }
    return cut + QChar(0x2026);
}

QString PadToWidth(const QString& text, int width) {
    const int shown = DisplayWidth(text);
    // Text that is already too wide is returned uncut, so a column stays aligned only if TableCell
    // has shortened it first.
    return shown >= width ? text : text + QString(width - shown, QChar(' '));
}

}  // namespace krx::tool
