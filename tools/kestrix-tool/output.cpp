#include "output.h"

#include <QFile>

#include "storage/textcodec.h"

namespace krx::tool {

QString ShownText(std::string_view bytes) {
    const std::string utf8 = ShownUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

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
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
            case '"': out += quote ? QStringLiteral("\\\"") : QStringLiteral("\""); break;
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
    return QStringLiteral("{\"id\": %1, \"reference\": %2, \"date\": %3, \"dateStatus\": %4, \"title\": %5, "
                          "\"venue\": %6, \"presidedBy\": %7, \"notes\": %8, \"iconIndex\": %9}")
        .arg(text(r.id), text(r.reference), date.isEmpty() ? QStringLiteral("null") : JsonString(date),
             QString::number(r.date.rawStatus()), text(r.title), text(r.venue), text(r.presidedBy),
             text(r.notes), QString::number(r.iconIndex));
}

QString TableCell(const QString& text, int width) {
    QString line;
    line.reserve(text.size());
    for (const QChar ch : text) line += ch.category() == QChar::Other_Control ? QChar(' ') : ch;
    line = line.simplified();
    if (line.size() > width) line = line.left(width - 1) + QChar(0x2026);
    return line;
}

}  // namespace krx::tool
