#pragma once
// Reading a date and time that the user typed as a whole into a date-time
// field, in the order of the field's display format.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace krx {

// Reads `typed` against the sections of `format` (Qt's date-time format:
// d, dd, ddd, M, MM, MMM, MMMM, yy, yyyy, h, hh, H, HH, m, mm, s, ss, AP, A).
// Numbers and words are taken in the format's order; any run of other
// characters separates them, so "10 00 a", "10:00am" and "10.00 A" all read.
// An AM/PM word may be any start of the locale's marker ("a" for "AM");
// without one the hour is read on the 24-hour clock. A month name may be any
// start of a month's name that names only that month, or its number. Two-digit
// years are in 2000-2099. Every number section must be typed, except that
// in a format with both a date and a time either may be typed alone (the
// other is kept from `base`); fields the format lacks come from `base`, and
// seconds not in the format are 0 once a time is typed.
// Nothing (no value) when the text cannot be read: a missing or extra part,
// a word that fits no marker or month, or a date or time that does not exist.
std::optional<QDateTime> ReadTypedDateTime(const QString& typed, const QString& format, const QDateTime& base,
                                           const QLocale& locale);

}  // namespace krx
