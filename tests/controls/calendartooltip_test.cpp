/*
 * Registers two windows with one tooltip control, sets texts and reads back what each would show,
 * then calls the wrapping function on its own. Widths are measured in the tooltip font, so the
 * checks don't depend on which font the platform picks.
 */
#include <QFontMetrics>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/calendartooltip.h"

namespace krx {
namespace {

TEST(CalendarToolTip, GridSetsTheTextEmptyShowsNothingLongTextsWrap) {
    QWidget week, month;
    CCalendarToolTipCtrl tips;
    tips.AddWindowTool(&week, QString());
    tips.AddWindowTool(&month, QString());
    EXPECT_EQ(tips.shownText(&week), "");

    tips.UpdateTipText(&week, "Budget");
    EXPECT_EQ(tips.shownText(&week), "Budget");
    EXPECT_EQ(tips.shownText(&month), "");

    tips.SetMaxTipWidth(100);
    const QString long_ = "Budget review with the whole finance team";
    tips.UpdateTipText(&month, long_);
    const QString shown = tips.shownText(&month);
    EXPECT_GT(shown.count('\n'), 0);
    // Turning the breaks back into blanks must restore the text, so wrapping loses no words.
    EXPECT_EQ(QString(shown).replace('\n', ' '), long_);
    const QFontMetrics fm(QToolTip::font());
    for (const QString& line : shown.split('\n')) EXPECT_LE(fm.horizontalAdvance(line), 100) << line.toStdString();
}

TEST(CalendarToolTip, AWordWiderThanTheLimitStaysWhole) {
    const QFontMetrics fm(QToolTip::font());
    EXPECT_EQ(WrapTipText("Supercalifragilistic", fm, 10), "Supercalifragilistic");
    // A width of 0 sets no limit.
    EXPECT_EQ(WrapTipText("a b", fm, 0), "a b");
}

}  // namespace
}  // namespace krx
