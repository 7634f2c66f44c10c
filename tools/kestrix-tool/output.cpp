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
