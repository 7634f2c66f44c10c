/*
 * Converts between a serial day number, whose time of day is its fraction, and calendar fields,
 * and does the date arithmetic on top. Reading splits the number into a day and rounded seconds,
 * then turns the day into year, month and day; building runs the same steps backwards and checks
 * the ranges first. The editing methods go through the fields and build a new value, so a fraction
 * of a second is lost there. Ordering and equality work on the stored number itself, without
 * rounding.
 */
#include "storage/oledate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace krx {
namespace {

// Far beyond the years 100..9999; keeps the day count well inside long long.
constexpr double kLimit = 4.0e6;
constexpr long long kSecondsPerDay = 86400;

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's method).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years run from March here, so that a leap day falls at the end: January and February count
    // to the year before. 1970-01-01 becomes year 1969, era 4, day 135080 of the era, and 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil, on the same 1970 base; a serial day must have kEpochOffset taken off
// first.
void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    // Division truncates towards zero, so a negative count is lowered by 146096 first to land in
    // the era below; doe then stays within 0..146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Serial day 0 is 1899-12-30, which is 25569 days before 1970-01-01.
constexpr long long kEpochOffset = 25569;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1..12, as it indexes the table directly.
int DaysInMonth(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Splits a value into its calendar day and the seconds of that day, rounded
// to the nearest second. The time of a negative value counts away from zero
// but is still a time of that day, so rounding up past midnight always moves
// to the following calendar day (-0.9999999 is just before 1899-12-31).
bool Split(double value, long long& days, long long& seconds) {
    if (!std::isfinite(value) || std::fabs(value) > kLimit) return false;
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    days = static_cast<long long>(whole);
    seconds = std::llround(fraction * kSecondsPerDay);
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        ++days;
    }
    return true;
}

// Inverse of Split for `seconds` in 0..86399. Below day 0 the time is subtracted: day -1 at 06:00
// (21600 s) gives -1.25, not -0.75.
double Join(long long days, long long seconds) {
    const double time = static_cast<double>(seconds) / kSecondsPerDay;
    return static_cast<double>(days) + (days >= 0 ? time : -time);
}

// Linear time for ordering: -1.25 (a day back, 06:00) lies after -1.0.
double Linear(double value) {
    if (value >= 0) return value;
    const double whole = std::trunc(value);
    return whole + (whole - value);
}

}  // namespace

OleDateTime OleDateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    // The month is tested before DaysInMonth is called, which relies on it. A day the month lacks
    // is refused, not carried over: 2023-02-29 gives status Invalid.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        return OleDateTime(0.0, static_cast<std::int32_t>(DateStatus::Invalid));
    }
    const long long days = DaysFromCivil(year, static_cast<unsigned>(month),
                                         static_cast<unsigned>(day)) + kEpochOffset;
    return OleDateTime(Join(days, hour * 3600LL + minute * 60LL + second), 0);
}

OleDateTime OleDateTime::FromParts(const DateParts& p) {
    return FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second);
}

OleDateTime OleDateTime::Now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&t, &local)) return OleDateTime();
    // A leap second can be reported as 60, which FromParts would refuse, so it is held at 59.
    return FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, std::min(local.tm_sec, 59));
}

std::optional<DateParts> OleDateTime::parts() const {
    if (!isValid()) return std::nullopt;
    long long days = 0, seconds = 0;
    if (!Split(value_, days, seconds)) return std::nullopt;
    DateParts p;
    CivilFromDays(days - kEpochOffset, p.year, p.month, p.day);
    // Tested after rounding, because kLimit admits days outside these years and the last half
    // second of 9999 rounds into year 10000.
    if (p.year < 100 || p.year > 9999) return std::nullopt;
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return p;
}

int OleDateTime::year() const { auto p = parts(); return p ? p->year : -1; }
int OleDateTime::month() const { auto p = parts(); return p ? p->month : -1; }
int OleDateTime::day() const { auto p = parts(); return p ? p->day : -1; }
int OleDateTime::hour() const { auto p = parts(); return p ? p->hour : -1; }
int OleDateTime::minute() const { auto p = parts(); return p ? p->minute : -1; }
int OleDateTime::second() const { auto p = parts(); return p ? p->second : -1; }

int OleDateTime::dayOfWeek() const {
    auto p = parts();
    if (!p) return -1;
    const long long days = DaysFromCivil(p->year, static_cast<unsigned>(p->month),
                                         static_cast<unsigned>(p->day)) + kEpochOffset;
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>(((days % 7 + 7) % 7 + 6) % 7) + 1;
}

// An unreadable date comes back unchanged, but an hour outside 0..23 makes the result Invalid.
// withTime and withDate treat their arguments the same way.
OleDateTime OleDateTime::withHour(int hour) const {
    auto p = parts();
    if (!p) return *this;
    return FromParts(p->year, p->month, p->day, hour, p->minute, p->second);
}

OleDateTime OleDateTime::withTime(int hour, int minute, int second) const {
    auto p = parts();
    if (!p) return *this;
    return FromParts(p->year, p->month, p->day, hour, minute, second);
}

OleDateTime OleDateTime::withDate(int year, int month, int day) const {
    auto p = parts();
    if (!p) return *this;
    return FromParts(year, month, day, p->hour, p->minute, p->second);
}

OleDateTime OleDateTime::addDays(int days) const {
    auto p = parts();
    if (!p) return *this;
    // No kEpochOffset here, since the sum goes straight back through CivilFromDays. 2024-02-28
    // plus 2 days gives 2024-03-01; a result outside years 100..9999 becomes Invalid.
    const long long serial = DaysFromCivil(p->year, static_cast<unsigned>(p->month),
                                           static_cast<unsigned>(p->day)) + days;
    DateParts q = *p;
    CivilFromDays(serial, q.year, q.month, q.day);
    return FromParts(q);
}

bool OleDateTime::sameDay(const OleDateTime& other) const {
    auto a = parts();
    auto b = other.parts();
    return a && b && a->year == b->year && a->month == b->month && a->day == b->day;
}

namespace {
// Seconds since 1899-12-30 00:00 on one straight line (a negative value's
// time of day still counts forward within its day).
std::optional<long long> LinearSeconds(const OleDateTime& date) {
    long long days = 0, seconds = 0;
    if (!date.isValid() || !Split(date.value(), days, seconds)) return std::nullopt;
    // Day -1 at 06:00 gives -86400 + 21600 = -64800, so plain subtraction and addition work across
    // day 0.
    return days * kSecondsPerDay + seconds;
}
}  // namespace

std::optional<long long> OleDateTime::secondsSince(const OleDateTime& earlier) const {
    const auto a = LinearSeconds(*this);
    const auto b = LinearSeconds(earlier);
    if (!a || !b) return std::nullopt;
    return *a - *b;
}

std::optional<OleDateTime> OleDateTime::addSeconds(long long seconds) const {
    const auto start = LinearSeconds(*this);
    // Bounding the shift before the addition keeps the sum far from overflow.
    if (!start || seconds > kLimit * kSecondsPerDay || seconds < -kLimit * kSecondsPerDay) return std::nullopt;
    const long long total = *start + seconds;
    long long days = total / kSecondsPerDay;
    long long rest = total % kSecondsPerDay;
    // Brings the remainder back into 0..86399 as Join needs: -64800 divides into day 0, rest
    // -64800, which becomes day -1, rest 21600.
    if (rest < 0) rest += kSecondsPerDay, --days;
    const OleDateTime moved(Join(days, rest), status_);
    if (!moved.parts()) return std::nullopt;
    return moved;
}

// Looks at the values alone, not the status. -0.25 and 0.25 are both 06:00 on day 0 and compare as
// 0, though operator== tells them apart.
int OleDateTime::compare(const OleDateTime& other) const {
    const double a = Linear(value_);
    const double b = Linear(other.value_);
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
}

bool OleDateTime::operator==(const OleDateTime& other) const {
    // Comparing bytes separates 0.0 from -0.0 and lets a NaN equal itself, which a comparison of
    // doubles would not.
    return status_ == other.status_ && std::memcmp(&value_, &other.value_, sizeof value_) == 0;
}

}  // namespace krx
