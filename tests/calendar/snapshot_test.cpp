// Pictures of the agenda list for looking at by eye: written only when
// KRX_SNAPSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>

#include "calendar/calendarview.h"
#include "calendar/calendarpage.h"
#include "calendar/meetinglistctrl.h"
#include "tests/calendar/calendar_fixture.h"

namespace krx {
namespace {

TEST(Snapshot, AgendaWithADozenMeetingsAndAnEmptyMonth) {
    const QString dir = qEnvironmentVariable("KRX_SNAPSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set KRX_SNAPSHOT_DIR to write the pictures";
    test::MeetingFixture f;
    const char* titles[] = {"Budget review", "Sprint planning", "Board meeting", "Design review",
                            "Hiring panel", "Quarterly results", "Team lunch", "Security audit",
                            "Customer call", "Retrospective", "Town hall", "Release sign-off"};
    const char* venues[] = {"Room 4", "Main hall", "Boardroom", "Lab 2", "Office 12", "Auditorium"};
    for (int i = 0; i < 12; ++i)
        f.add(titles[i], test::At(2004, 3, 1 + (i * 5) % 28, 8 + (i * 3) % 10, (i % 2) * 30), venues[i % 6], i * 6);
    CCalendarView view(&f.host);
    view.resize(710, 650);
    view.show();
    view.page()->SetDate(test::At(2004, 3, 1));
    view.page()->SwitchMode(ModeAgenda);
    view.page()->meetingList()->setSelectionMark(2);
    view.grab().save(QDir(dir).filePath("agenda.png"));
    view.resize(500, 300);
    QCoreApplication::processEvents();  // the scroll bar appears on a queued call
    view.page()->meetingList()->verticalScrollBar()->setValue(2);  // rows scroll whole
    view.grab().save(QDir(dir).filePath("agenda-scrolled.png"));
    view.resize(710, 650);
    view.page()->SetDate(test::At(2004, 7, 1));
    QCoreApplication::processEvents();  // the scroll bar goes on a queued call
    view.grab().save(QDir(dir).filePath("agenda-empty.png"));
    view.page()->SwitchMode(ModeWeek);
    view.grab().save(QDir(dir).filePath("week-placeholder.png"));
}

}  // namespace
}  // namespace krx
