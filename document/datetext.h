#pragma once
// Conversions between the stored date type and Qt's, and the program's
// short date / short time texts.
#include <QDateTime>
#include <QString>
#include <array>
#include <unordered_map>
#include <string>

#include "storage/oledate.h"

namespace krx {

// The wall-clock fields of a valid date (seconds kept) as a UTC date-time, so
// that no local zone rule can shift or drop them; an invalid QDateTime otherwise.
QDateTime ToQDateTime(const OleDateTime& date);
// A valid date from the date and time fields of a QDateTime, to the second.
OleDateTime FromQDateTime(const QDateTime& dateTime);
// The local wall clock now, in the form ToQDateTime gives.
QDateTime WallClockNow();

// The date in the system locale's short date format.
QString ShortDateText(const OleDateTime& date);
// The time in the system locale's short time format without seconds (also for
// locales whose short time format has seconds).
QString ShortTimeText(const OleDateTime& date);
// The same texts as UTF-8 bytes (for the plain report rows).
std::string ShortDateUtf8(const OleDateTime& date);
std::string ShortTimeUtf8(const OleDateTime& date);
// The system short time format with the seconds field (and its separator) removed.
QString TimeFormatWithoutSeconds(const QString& format);

// ShortDateText and ShortTimeText for many dates: each day's and each
// minute's text is made once and then handed out again (texts are shared,
// not copied). For lists that show hundreds of dates at every refresh.
class DateTextCache {
public:
    // The calendar fields (not the seconds) decide the texts.
    QString dateText(int year, int month, int day);
    QString timeText(int hour, int minute);
    // ShortDateText, one blank, ShortTimeText; " " for a date that is not valid.
    QString dateTime(const OleDateTime& date);
    QString dateTime(int year, int month, int day, int hour, int minute);

private:
    std::unordered_map<int, QString> days_;
    std::unordered_map<long long, QString> dateTimes_;
    std::array<QString, 24 * 60> minutes_;
};

}  // namespace krx
