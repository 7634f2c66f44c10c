#include "controls/qtdate.h"

#include <QLocale>
#include <QRegularExpression>

namespace krx {

QDateTime ToQDateTime(const OleDateTime& date) {
    const auto p = date.parts();
    if (!p) return {};
    // A fixed offset, never the local zone: the local clock skips the hour
    // of a daylight-saving gap, and a meeting stored at 02:30 that night
    // would become an invalid date-time.
    return QDateTime(QDate(p->year, p->month, p->day), QTime(p->hour, p->minute, p->second), Qt::UTC);
}

QDateTime WallClockNow() { return ToQDateTime(OleDateTime::Now()); }

OleDateTime FromQDateTime(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    return OleDateTime::FromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

QString TimeFormatWithoutSeconds(const QString& format) {
    QString f = format;
    // Drop a seconds field together with the separator in front of it
    // ("h:mm:ss AP" -> "h:mm AP"), also fractional seconds.
    static const QRegularExpression withSep(QStringLiteral("[^hHmsaAptz\\s]?s{1,2}(\\.z+)?"));
    f.remove(withSep);
    return f.trimmed();
}

QString ShortDateText(const OleDateTime& date) {
    const QDateTime dt = ToQDateTime(date);
    if (!dt.isValid()) return {};
    return QLocale::system().toString(dt.date(), QLocale::ShortFormat);
}

QString ShortTimeText(const OleDateTime& date) {
    const QDateTime dt = ToQDateTime(date);
    if (!dt.isValid()) return {};
    const QLocale loc = QLocale::system();
    return loc.toString(dt.time(), TimeFormatWithoutSeconds(loc.timeFormat(QLocale::ShortFormat)));
}

namespace {
std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
}  // namespace

std::string ShortDateUtf8(const OleDateTime& date) { return Utf8(ShortDateText(date)); }
std::string ShortTimeUtf8(const OleDateTime& date) { return Utf8(ShortTimeText(date)); }

}  // namespace krx
