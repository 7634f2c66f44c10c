// A picture of the meeting report for looking at by eye: written only when
// KRX_SNAPSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "calendar/calendarpage.h"
#include "calendar/calendarview.h"
#include "storage/itemfiles.h"
#include "calendar/report/meetingreportctrl.h"
#include "tests/calendar/calendar_fixture.h"
#include "tests/support/probes.h"

namespace krx {
namespace {

TEST(Snapshot, MeetingReportWithEveryKindOfRow) {
    test::MeetingFixture f;
    MeetingRecord r;
    r.title = "Quarterly budget review";
    r.reference = "FIN-2004-03";
    r.date = test::At(2004, 3, 9, 14, 30);
    r.venue = "Boardroom, second floor";
    r.presidedBy = "Dana Whitfield";
    r.notes = "Bring the figures for the first quarter.\r\nSlides go to the shared folder.\r\nCoffee at three.";
    r.iconIndex = 12;
    MeetingStore& store = f.host.store();
    const std::string id = store.AddMeeting(r);
    store.WriteAttendees(id, {"Ann Baker", "Bo Chen", "Cyril Dunmore"});
    store.WriteAgenda(id, {{test::At(2004, 3, 9, 9, 30), "Budget"},
                           {test::At(2004, 3, 9, 10, 0),
                            "Review of the spending of every department against the plan for the "
                            "year, with the reasons for each difference"}});
    store.WriteMinutes(id, {"The plan stands.", "Marketing asks for more money for the spring fair; the "
                                                "board will decide next month.\r\nVote: 5 to 2."});
    store.WriteTodos(id, {{"Call supplier", Low, 0}, {"Send the minutes to everyone who was there", High, 1},
                          {"Book the room for the next review and tell the people who could not come "
                           "today about it", Medium, 0}});
    // An attendee list that was cut off after two names.
    const std::string attendees = EncodeStrings({"Ann Baker", "Bo Chen", "Cyril Dunmore"});
    QFile cut(QString::fromStdString(f.host.dir() + "/Attendees" + id + ".atn"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Leaving out the last 3 bytes breaks the list inside its third name, which should give
    // exactly one damaged row.
    cut.write(attendees.data(), static_cast<qint64>(attendees.size() - 3));
    // QFile buffers its writes, so closing it gets the shortened list to disk before the report
    // reads it.
    cut.close();

    CCalendarView view(&f.host);
    view.resize(710, 900);
    view.show();
    view.page()->ShowMeetingReport(id);
    const QImage shot = test::Snapshot(view.grab(), "report.png");
    auto* report = static_cast<CMeetingReportCtrl*>(view.page()->modeView(ModeMeeting));
    int damaged = 0;
    for (const ReportRow& row : report->rows()) damaged += row.kind == ReportDamagedRow;
    EXPECT_EQ(damaged, 1) << "the cut attendee list says so";
    // Row 0 carries the icon at its left and the title; the rows below are drawn.
    const QPoint origin = report->viewport()->mapTo(&view, QPoint(0, 0));
    // Row 0 is 35 pixels tall, so y + 34 is its last line; the colour there serves as the
    // background for the icon's strip.
    EXPECT_GT(test::InkIn(shot, QRect(origin, QSize(60, 35)), test::Pixel(shot, origin.x() + 200, origin.y() + 34)), 30);
    // Ten rows below the title, y 35 to 384, measured against white.
    EXPECT_GT(test::InkIn(shot, QRect(origin + QPoint(0, 35), QSize(700, 35 * 10)), test::Rgb(255, 255, 255)), 1000);
}

}  // namespace
}  // namespace krx
