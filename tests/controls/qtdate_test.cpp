/*
 * Checks that a time format loses its seconds together with the separator before them, and that a
 * stored date survives the way through QDateTime and back.
 */
#include <gtest/gtest.h>

#include "controls/qtdate.h"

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
    EXPECT_EQ(q, QDateTime(QDate(2004, 1, 1), QTime(14, 30, 59)));
    // The parts are compared, not the stored number, which keeps the check at whole seconds.
    EXPECT_EQ(FromQDateTime(q).parts(), d.parts());
    EXPECT_FALSE(ToQDateTime(OleDateTime(0.0, 1)).isValid());  // an invalid date shows nothing
    // An invalid date gives empty text, not a midnight.
    EXPECT_EQ(ShortTimeText(OleDateTime(0.0, 1)), "");
}

}  // namespace
}  // namespace krx
