#include <gtest/gtest.h>

#include "document/datetext.h"
#include "support/zoneguard.h"

namespace krx {
namespace {

TEST(ShortTime, SecondsLeaveTheFormatWithTheirSeparator) {
    struct Case {
        QString format, expected;
    } cases[] = {
        {"h:mm:ss AP", "h:mm AP"},   // en_US long form
        {"HH:mm:ss", "HH:mm"},       // the C locale
        {"HH.mm.ss", "HH.mm"},
        {"h:mm AP", "h:mm AP"},      // already without seconds
        {"HH:mm:ss.zzz", "HH:mm"},
        {"AP h:mm:ss", "AP h:mm"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeFormatWithoutSeconds(c.format), c.expected) << c.format.toStdString();
}

TEST(ShortTime, DatesRoundTripThroughQtToTheSecond) {
    const OleDateTime d = OleDateTime::FromParts(2004, 1, 1, 14, 30, 59);
    const QDateTime q = ToQDateTime(d);
    EXPECT_EQ(q, QDateTime(QDate(2004, 1, 1), QTime(14, 30, 59), Qt::UTC));
    EXPECT_EQ(FromQDateTime(q).parts(), d.parts());
    EXPECT_FALSE(ToQDateTime(OleDateTime(0.0, 1)).isValid());  // an invalid date shows nothing
    EXPECT_EQ(ShortTimeText(OleDateTime(0.0, 1)), "");
}

// Stored dates are wall-clock times without a zone: one that falls into the
// local clock's daylight-saving gap still shows and converts back unchanged.
TEST(ShortTime, WallClockTimesInADaylightSavingGapSurvive) {
    test::ZoneGuard zone(test::kZoneWithGap);
    for (const OleDateTime d : {OleDateTime::FromParts(2021, 3, 14, 2, 30, 0), OleDateTime::FromParts(2021, 3, 14, 2, 0, 1),
                                OleDateTime::FromParts(2021, 11, 7, 1, 30, 0)}) {
        const QDateTime q = ToQDateTime(d);
        ASSERT_TRUE(q.isValid());
        EXPECT_EQ(q.time(), QTime(d.hour(), d.minute(), d.second()));
        EXPECT_EQ(FromQDateTime(q).parts(), d.parts());
        EXPECT_FALSE(ShortDateText(d).isEmpty());
        EXPECT_EQ(ShortTimeText(d), QStringLiteral("%1:%2 AM").arg(d.hour()).arg(d.minute(), 2, 10, QLatin1Char('0')));
    }
}

}  // namespace
}  // namespace krx
