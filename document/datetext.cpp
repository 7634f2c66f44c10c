#include "document/datetext.h"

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

namespace {

// The system locale and its formats never change while the program runs:
// they are read once, not for every text.
struct ShortFormats {
    QLocale locale = QLocale::system();
    QString date = locale.dateFormat(QLocale::ShortFormat);
    QString time = TimeFormatWithoutSeconds(locale.timeFormat(QLocale::ShortFormat));
};

const ShortFormats& Formats() {
    static const ShortFormats formats;
    return formats;
}

QString DateText(const QDate& date) { return Formats().locale.toString(date, Formats().date); }
QString TimeText(const QTime& time) { return Formats().locale.toString(time, Formats().time); }

}  // namespace

QString ShortDateText(const OleDateTime& date) {
    const auto p = date.parts();
    return p ? DateText(QDate(p->year, p->month, p->day)) : QString();
}

QString ShortTimeText(const OleDateTime& date) {
    const auto p = date.parts();
    return p ? TimeText(QTime(p->hour, p->minute, p->second)) : QString();
}

QString DateTextCache::dateText(int year, int month, int day) {
    // A month that holds more days than any calendar month never collides.
    const int key = (year * 16 + month) * 32 + day;
    auto found = days_.find(key);
    if (found == days_.end()) {
        // Bounded: a long session that pages through the years must not grow it forever.
        if (days_.size() >= 4096) days_.clear();
        found = days_.emplace(key, DateText(QDate(year, month, day))).first;
    }
    return found->second;
}

QString DateTextCache::timeText(int hour, int minute) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return TimeText(QTime(hour, minute));
    QString& text = minutes_[static_cast<std::size_t>(hour * 60 + minute)];
    if (text.isNull()) text = TimeText(QTime(hour, minute));
    return text;
}

QString DateTextCache::dateTime(const OleDateTime& date) {
    const auto p = date.parts();
    if (!p) return QStringLiteral(" ");
    return dateTime(p->year, p->month, p->day, p->hour, p->minute);
}

QString DateTextCache::dateTime(int year, int month, int day, int hour, int minute) {
    // Whole texts are kept too: a list refilled again hands out shared
    // texts and allocates none.
    const long long key = (static_cast<long long>((year * 16 + month) * 32 + day) * 24 + hour) * 60 + minute;
    if (const auto found = dateTimes_.find(key); found != dateTimes_.end()) return found->second;
    if (dateTimes_.size() >= 8192) dateTimes_.clear();
    const QString d = dateText(year, month, day);
    const QString t = timeText(hour, minute);
    QString text;
    text.reserve(d.size() + 1 + t.size());
    text.append(d).append(QLatin1Char(' ')).append(t);
    dateTimes_.emplace(key, text);
    return text;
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
