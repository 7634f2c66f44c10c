#pragma once
// A date-time kept exactly as the files store it: an OLE Automation date
// (days since 1899-12-30 00:00 as binary64) plus a 32-bit status. The raw
// value and raw status are kept untouched so that a date read and written
// again without change gives identical bytes.
#include <cstdint>
#include <optional>

namespace krx {

enum class DateStatus : std::int32_t { Valid = 0, Invalid = 1, Null = 2 };

struct DateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    bool operator==(const DateParts&) const = default;
};

class OleDateTime {
public:
    OleDateTime() = default;  // 1899-12-30 00:00:00, valid
    OleDateTime(double value, std::int32_t status) : value_(value), status_(status) {}

    // Builds a valid date from calendar fields (year 100..9999); out-of-range
    // fields give a date with status Invalid.
    static OleDateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                 int second = 0);
    static OleDateTime FromParts(const DateParts& p);
    // The current local date and time, to the second.
    static OleDateTime Now();

    double value() const { return value_; }
    std::int32_t rawStatus() const { return status_; }
    bool isValid() const { return status_ == static_cast<std::int32_t>(DateStatus::Valid); }

    // Calendar fields, rounded to the nearest second like the platform's date
    // type; nullopt when the status is not valid or the value is out of range.
    std::optional<DateParts> parts() const;
    int year() const;    // the getters return -1 when parts() is empty
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int dayOfWeek() const;  // 1 = Sunday .. 7 = Saturday

    // Same day, month, year and seconds, other hour/minute (invalid stays invalid).
    OleDateTime withHour(int hour) const;
    OleDateTime withTime(int hour, int minute, int second) const;
    OleDateTime withDate(int year, int month, int day) const;  // keeps time of day
    OleDateTime addDays(int days) const;                        // calendar days, keeps time of day

    bool sameDay(const OleDateTime& other) const;  // both valid, same y/m/d

    // Whole seconds from `earlier` to this date (negative when it lies
    // before); nullopt when either date is not a valid date.
    std::optional<long long> secondsSince(const OleDateTime& earlier) const;
    // This date moved by `seconds`; nullopt when it is not a valid date or
    // the result leaves the years 100..9999.
    std::optional<OleDateTime> addSeconds(long long seconds) const;

    // Comparison of instants (value order with the negative-date rule applied).
    int compare(const OleDateTime& other) const;  // -1, 0, 1

    // Exact identity (value bits and status).
    bool operator==(const OleDateTime& other) const;

private:
    double value_ = 0.0;
    std::int32_t status_ = 0;
};

}  // namespace krx
