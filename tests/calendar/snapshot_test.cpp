// The agenda list as drawn, probed at a few pixels (and saved for looking at
// when KRX_SNAPSHOT_DIR names a folder).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>

#include "calendar/calendarview.h"
#include "calendar/calendarpage.h"
#include "calendar/agenda/meetinglistctrl.h"
#include "tests/calendar/calendar_fixture.h"
#include "tests/support/probes.h"

namespace krx {
namespace {

// Draws the agenda list in three states, a full month, a small scrolled window and a month without
// meetings, and probes the first and last of them for row colours, the icon and the empty picture.
// One view serves all three, so each step builds on the size, date and scroll position left by the
// one before.
TEST(Snapshot, AgendaWithADozenMeetingsAndAnEmptyMonth) {
    test::MeetingFixture f;
    const char* titles[] = {"Budget review", "Sprint planning", "Board meeting", "Design review",
                            "Hiring panel", "Quarterly results", "Team lunch", "Security audit",
                            "Customer call", "Retrospective", "Town hall", "Release sign-off"};
    const char* venues[] = {"Room 4", "Main hall", "Boardroom", "Lab 2", "Office 12", "Auditorium"};
    // The steps keep every meeting inside March 2004 on a day of its own: i = 7 gives day 1 + 35 %
    // 28 = 8, hour 8 + 21 % 10 = 17 - 8 = 9, at 9:30.
    for (int i = 0; i < 12; ++i)
        f.add(titles[i], test::At(2004, 3, 1 + (i * 5) % 28, 8 + (i * 3) % 10, (i % 2) * 30), venues[i % 6], i * 6);
    CCalendarView view(&f.host);
    view.resize(710, 650);
    view.show();
    view.page()->SetDate(test::At(2004, 3, 1));
    view.page()->SwitchMode(ModeAgenda);
    CMeetingListCtrl* list = view.page()->meetingList();
    list->setSelectionMark(2);
    QImage shot = test::Snapshot(view.grab(), "agenda.png");
    const QPoint origin = list->viewport()->mapTo(&view, QPoint(0, 0));
    const int x = origin.x() + list->viewport()->width() - 20;
    // Row 2 holds the selection mark and should be grey, while row 1 above it stays white.
    EXPECT_EQ(test::Pixel(shot, x, origin.y() + 2 * kMeetingRowHeight + 20), test::Rgb(233, 233, 233));
    EXPECT_EQ(test::Pixel(shot, x, origin.y() + 1 * kMeetingRowHeight + 20), test::Rgb(255, 255, 255));
    EXPECT_GT(test::InkIn(shot, QRect(origin, QSize(60, kMeetingRowHeight)), qRgb(255, 255, 255)), 50)
        << "the first row's icon";
    view.resize(500, 300);
    QCoreApplication::processEvents();  // the scroll bar appears on a queued call
    view.page()->meetingList()->verticalScrollBar()->setValue(2);  // rows scroll whole
    test::Snapshot(view.grab(), "agenda-scrolled.png");
    // Back to the first size, so that the origin worked out earlier still fits the new picture.
    view.resize(710, 650);
    view.page()->SetDate(test::At(2004, 7, 1));
    QCoreApplication::processEvents();  // the scroll bar goes on a queued call
    shot = test::Snapshot(view.grab(), "agenda-empty.png");
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_GT(test::InkIn(shot, QRect(origin + QPoint(60, 60), QSize(100, 100)), qRgb(255, 255, 255)), 200)
        << "the empty month's picture";
    // The first row's icon stood in this corner; no trace of it may remain once the list is empty.
    EXPECT_EQ(test::InkIn(shot, QRect(origin + QPoint(5, 5), QSize(40, 40)), qRgb(255, 255, 255)), 0);
}

}  // namespace
}  // namespace krx
