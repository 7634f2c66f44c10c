/*
 * Pins down how a date held as a double of days since 1899-12-30, paired with a status number, is
 * built, broken down, shifted and compared. The whole part picks the day and the size of the
 * fraction gives the time, even below zero, so -1.25 is 06:00 on day -1. Values are built from
 * calendar fields or a raw double and mostly read back through parts(), which gives nothing for a
 * bad status or a year outside 100 to 9999.
 */
#include "storage/oledate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace krx {
namespace {

TEST(OleDateTime, FromPartsGivesTheSerialValue) {
    EXPECT_EQ(OleDateTime::FromParts(1899, 12, 30).value(), 0.0);
    EXPECT_EQ(OleDateTime::FromParts(2004, 1, 1, 14, 30, 0).value(), 37987.604166666664);
    EXPECT_EQ(OleDateTime::FromParts(2004, 1, 1, 9, 30, 0).value(), 37987.395833333336);
    // Before day 0 the time of day is subtracted.
    EXPECT_EQ(OleDateTime::FromParts(1899, 12, 29, 6, 0, 0).value(), -1.25);
    EXPECT_EQ(OleDateTime::FromParts(100, 1, 1).value(), -657434.0);
    EXPECT_EQ(OleDateTime::FromParts(9999, 12, 31).value(), 2958465.0);
}

TEST(OleDateTime, OutOfRangeFieldsGiveAnInvalidDate) {
    struct Case { int y, mo, d, h, mi, s; };
    // Each row breaks one limit: year below 100 or above 9999, 29 February outside a leap year,
    // month 13, day 0, then hour 24, minute 60 and second 60.
    for (const Case& c : {Case{99, 12, 31, 0, 0, 0}, Case{10000, 1, 1, 0, 0, 0}, Case{2003, 2, 29, 0, 0, 0},
                          Case{2004, 13, 1, 0, 0, 0}, Case{2004, 1, 0, 0, 0, 0}, Case{2004, 1, 1, 24, 0, 0},
                          Case{2004, 1, 1, 0, 60, 0}, Case{2004, 1, 1, 0, 0, 60}}) {
        const OleDateTime d = OleDateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_FALSE(d.isValid()) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(d.rawStatus(), 1);
        EXPECT_FALSE(d.parts().has_value());
    }
    EXPECT_TRUE(OleDateTime::FromParts(2004, 2, 29).isValid());
}

TEST(OleDateTime, PartsRoundToTheNearestSecond) {
    const auto p = OleDateTime(37987.604166666664, 0).parts();
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (DateParts{2004, 1, 1, 14, 30, 0}));
    // Just under midnight rounds up into the next day.
    EXPECT_EQ(*OleDateTime(37987.9999999, 0).parts(), (DateParts{2004, 1, 2, 0, 0, 0}));
    EXPECT_EQ(*OleDateTime(-1.25, 0).parts(), (DateParts{1899, 12, 29, 6, 0, 0}));
    // -0.25 and 0.25 both name 06:00 on day 0.
    EXPECT_EQ(*OleDateTime(-0.25, 0).parts(), (DateParts{1899, 12, 30, 6, 0, 0}));
    // Before day 0 rounding up past midnight still moves forward in time:
    // -1.9999999 is 1899-12-29 23:59:59.99 and -0.9999999 is 1899-12-30
    // 23:59:59.99, so each becomes the midnight that follows.
    EXPECT_EQ(*OleDateTime(-1.9999999, 0).parts(), (DateParts{1899, 12, 30, 0, 0, 0}));
    EXPECT_EQ(*OleDateTime(-0.9999999, 0).parts(), (DateParts{1899, 12, 31, 0, 0, 0}));
    EXPECT_EQ(OleDateTime(-0.9999999, 0).dayOfWeek(), 1);  // Sunday 1899-12-31
    EXPECT_EQ(*OleDateTime(-657434.9999999, 0).parts(), (DateParts{100, 1, 2, 0, 0, 0}));
    // Breaking down and comparing agree on which side of a midnight a value lies.
    EXPECT_EQ(OleDateTime(-0.9999999, 0).compare(OleDateTime::FromParts(1899, 12, 31)), -1);
    // As plain numbers -0.9999999 is the smaller one, but its time 23:59:59.99 comes after
    // 23:59:59, so the comparison must go by time.
    EXPECT_EQ(OleDateTime(-0.9999999, 0).compare(OleDateTime::FromParts(1899, 12, 30, 23, 59, 59)), 1);
}

TEST(OleDateTime, PartsNeedAValidStatusAndRange) {
    EXPECT_FALSE(OleDateTime(37987.5, 1).parts());
    EXPECT_FALSE(OleDateTime(37987.5, 2).parts());
    EXPECT_FALSE(OleDateTime(37987.5, 7).parts());
    EXPECT_FALSE(OleDateTime(std::numeric_limits<double>::quiet_NaN(), 0).parts());
    EXPECT_FALSE(OleDateTime(std::numeric_limits<double>::infinity(), 0).parts());
    // Finite, yet too large for any integer type; the range has to be checked before converting,
    // since an out-of-range conversion is undefined in C++.
    EXPECT_FALSE(OleDateTime(1e300, 0).parts());
    EXPECT_FALSE(OleDateTime(2958466.0, 0).parts());  // year 10000
    EXPECT_FALSE(OleDateTime(-657435.0, 0).parts());  // year 99
    EXPECT_EQ(OleDateTime(37987.5, 1).year(), -1);
    EXPECT_EQ(OleDateTime(37987.5, 1).dayOfWeek(), -1);
}

TEST(OleDateTime, DayOfWeekStartsOnSunday) {
    // Days count from 1 to 7, and a remainder of 0 stands for 7: day 0 is a Saturday, while 37987
    // leaves 5 after division by 7, a Thursday.
    EXPECT_EQ(OleDateTime::FromParts(1899, 12, 30).dayOfWeek(), 7);  // Saturday
    EXPECT_EQ(OleDateTime::FromParts(1899, 12, 31).dayOfWeek(), 1);  // Sunday
    EXPECT_EQ(OleDateTime::FromParts(2004, 1, 1).dayOfWeek(), 5);    // Thursday
    EXPECT_EQ(OleDateTime::FromParts(2004, 3, 7, 23, 59, 59).dayOfWeek(), 1);
    // Day -1 has remainder -1 under the C++ % operator, so it must be shifted up to reach 6.
    EXPECT_EQ(OleDateTime(-1.25, 0).dayOfWeek(), 6);  // 1899-12-29, a Friday
}

TEST(OleDateTime, Arithmetic) {
    const OleDateTime d = OleDateTime::FromParts(2004, 2, 28, 9, 15, 30);
    EXPECT_EQ(*d.addDays(1).parts(), (DateParts{2004, 2, 29, 9, 15, 30}));
    EXPECT_EQ(*d.addDays(2).parts(), (DateParts{2004, 3, 1, 9, 15, 30}));
    EXPECT_EQ(*d.addDays(-59).parts(), (DateParts{2003, 12, 31, 9, 15, 30}));
    EXPECT_EQ(*d.withHour(17).parts(), (DateParts{2004, 2, 28, 17, 15, 30}));
    EXPECT_EQ(*d.withTime(0, 0, 0).parts(), (DateParts{2004, 2, 28, 0, 0, 0}));
    EXPECT_EQ(*d.withDate(1899, 12, 29).parts(), (DateParts{1899, 12, 29, 9, 15, 30}));
    // Plain addition would give 0.75, which is 18:00 on day 0. Day and time must be handled
    // separately: day -1 plus 2 is day 1 and 06:00 stays, giving 1.25.
    EXPECT_EQ(*OleDateTime(-1.25, 0).addDays(2).parts(), (DateParts{1899, 12, 31, 6, 0, 0}));
    EXPECT_FALSE(d.withHour(24).isValid());
    const OleDateTime invalid(37987.5, 2);
    EXPECT_EQ(invalid.addDays(3), invalid);
    EXPECT_EQ(invalid.withHour(3), invalid);
    EXPECT_TRUE(d.sameDay(d.withTime(23, 59, 59)));
    EXPECT_FALSE(d.sameDay(d.addDays(1)));
    // An invalid date shares no day even with itself, although the == checks above treat it as
    // equal to itself.
    EXPECT_FALSE(invalid.sameDay(invalid));
}

TEST(OleDateTime, CompareFollowsTimeAcrossDayZero) {
    // The smaller number is the later time here, because below zero a bigger fraction means later
    // in the same day.
    const OleDateTime a(-1.75, 0);  // 1899-12-29 18:00
    const OleDateTime b(-1.25, 0);  // 1899-12-29 06:00
    const OleDateTime c(-1.0, 0);
    const OleDateTime d(0.25, 0);
    EXPECT_EQ(b.compare(a), -1);
    EXPECT_EQ(a.compare(b), 1);
    EXPECT_EQ(c.compare(b), -1);
    EXPECT_EQ(a.compare(d), -1);
    EXPECT_EQ(d.compare(OleDateTime(0.25, 0)), 0);
}

TEST(OleDateTime, IdentityIsValueBitsAndStatus) {
    EXPECT_EQ(OleDateTime(1.5, 0), OleDateTime(1.5, 0));
    EXPECT_FALSE(OleDateTime(1.5, 0) == OleDateTime(1.5, 2));
    // Equal as doubles but different in the sign bit; the NaN pair below is the reverse, unequal
    // as doubles yet identical in bits.
    EXPECT_FALSE(OleDateTime(0.0, 0) == OleDateTime(-0.0, 0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(OleDateTime(nan, 0), OleDateTime(nan, 0));
}

TEST(OleDateTime, NowIsAValidCurrentDate) {
    const OleDateTime now = OleDateTime::Now();
    ASSERT_TRUE(now.isValid());
    EXPECT_GE(now.year(), 2024);
    // Holds only if Now() carries whole seconds, since parts() would round a fraction away.
    EXPECT_EQ(now.value(), OleDateTime::FromParts(*now.parts()).value());
}

}  // namespace
}  // namespace krx
