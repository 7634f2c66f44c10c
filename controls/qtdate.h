#pragma once
// Conversions between the stored date type and Qt's, and the program's
// short date / short time texts.
#include <QDateTime>
#include <QString>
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

}  // namespace krx
