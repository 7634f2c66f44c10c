/*
 * Builds a calendar page, or the view around one, on a fake host, drives it by mode switches, date
 * changes and resizes, and reads the outcome back from the page, its controls, the host's call
 * counter and painted pixels. A mode switch shows the matching control, asks the host for a picker
 * format, fills that control and then emits a signal, and the tests check these effects singly and
 * in order. A test that needs another layout size sets it on the host before building the page,
 * since the opening geometry comes from it. The host is declared before the page, so it outlives
 * the object that was given its address.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>

#include "calendar/calendarpage.h"
#include "calendar/calendarview.h"
#include "calendar/day/daylistctrl.h"
#include "calendar/agenda/meetinglistctrl.h"
#include "calendar/report/meetingreportctrl.h"
#include "controls/calendarborder.h"
#include "calendar/week/weeklistctrl.h"
#include "res/strings.h"
#include "tests/calendar/calendar_fixture.h"

namespace krx {
namespace {

using test::At;

// Records what the page asks of the frame, with the page's state at that moment.
struct RecordingHost : test::FakeHost {
    // Stays null while the page's constructor runs. That constructor already asks for a picker
    // format, so state() has to cope with a missing page.
    CCalendarPage* page = nullptr;
    std::vector<std::string> log;

    // Gives for example "mode=2 visible=2", or "visible=-" when no control is shown.
    // isVisibleTo(page) is used because the page itself is never shown here, and isVisible() would
    // then be false for its children.
    std::string state() const {
        if (!page) return "?";
        std::string visible;
        for (int m = 0; m < kDisplayModeCount; ++m)
            if (page->modeControl(m)->isVisibleTo(page)) visible += std::to_string(m);
        return "mode=" + std::to_string(page->currentMode()) + " visible=" + (visible.empty() ? "-" : visible);
    }
    // Logs during the call rather than after the switch, so the entry freezes how far the page had
    // got when it asked. The base version still runs and keeps its own bookkeeping.
    void SetPickerFormat() override {
        FakeHost::SetPickerFormat();
        log.push_back("format " + state());
    }
};

// The cast is unchecked: if the week mode ever gets a control of another class, this is undefined
// behaviour and not a test failure.
CWeekListCtrl* Week(const CCalendarPage& page) { return static_cast<CWeekListCtrl*>(page.modeView(ModeWeek)); }

CMeetingReportCtrl* Report(const CCalendarPage& page) {
    return static_cast<CMeetingReportCtrl*>(page.modeView(ModeMeeting));
}

// Collects in ascending mode order, so comparing with a one-element vector proves both that the
// wanted control is visible and that the others are hidden.
std::vector<int> VisibleModes(const CCalendarPage& page) {
    std::vector<int> v;
    for (int m = 0; m < kDisplayModeCount; ++m)
        if (page.modeControl(m)->isVisibleTo(&page)) v.push_back(m);
    return v;
}

TEST(CalendarPage, OpensInDayModeOnTodayWithEveryControlSetUp) {
    test::FakeHost host;
    // Taken before the page is built. If midnight passes during construction, the page may hold
    // either day, and the check below accepts both.
    const OleDateTime before = OleDateTime::Now();
    CCalendarPage page(&host);
    EXPECT_EQ(page.currentMode(), ModeDay);
    EXPECT_EQ(VisibleModes(page), std::vector<int>{ModeDay});
    EXPECT_EQ(host.pickerFormatCalls, 1);
    EXPECT_TRUE(page.viewedMeetingId().empty());
    EXPECT_TRUE(page.currentDate().sameDay(before) || page.currentDate().sameDay(OleDateTime::Now()));
    EXPECT_TRUE(page.currentDate() == page.dayList()->shownDate());
    // Integer division: 695 / 7 gives 99 pixels a day. The report's single column takes the full
    // 710 instead.
    EXPECT_EQ(Week(page)->dayColumnWidth(), (710 - 15) / 7);
    EXPECT_EQ(Report(page)->columnWidth(), 710);
    // Every control starts at the calendar width and the layout height.
    for (int m = 0; m < kDisplayModeCount; ++m) EXPECT_EQ(page.modeControl(m)->geometry(), QRect(0, 0, 710, 650));
    // The agenda column starts from the layout width, not from the calendar width: 995 - 400 =
    // 595.
    EXPECT_EQ(page.meetingList()->columnWidth(), 995 - 400);
}

// The fraction is dropped: 995 * 5 / 7 is 710.7 and becomes 710, 1280 gives 914.2 and becomes 914,
// while 1400 divides evenly to 1000.
TEST(CalendarPage, CalendarWidthIsFiveSeventhsOfTheLayout) {
    EXPECT_EQ(CalendarWidth(995), 710);
    EXPECT_EQ(CalendarWidth(1280), 914);
    test::FakeHost host;
    host.layout = QSize(1400, 800);
    CCalendarView view(&host);
    EXPECT_EQ(view.page()->geometry(), QRect(0, 0, 1000, 800));
    EXPECT_EQ(view.page()->modeControl(ModeAgenda)->geometry(), QRect(0, 0, 1000, 800));
}

TEST(CalendarPage, EachModeShowsItsControlAndAsksForItsPickerFormat) {
    struct Case { int mode; int format; };
    for (const Case c : {Case{ModeAgenda, str::kPickerMonthFormat}, {ModeDay, str::kPickerDayFormat},
                         {ModeWeek, str::kPickerDayFormat}, {ModeMonth, str::kPickerMonthFormat},
                         {ModeMeeting, str::kPickerMonthFormat}}) {
        test::FakeHost host;
        CCalendarPage page(&host);
        page.SwitchMode(c.mode);
        EXPECT_EQ(page.currentMode(), c.mode);
        EXPECT_EQ(VisibleModes(page), std::vector<int>{c.mode});
        // One request comes from the constructor and one from the switch. The day case counts two
        // as well, so switching to the mode already shown is not skipped.
        EXPECT_EQ(host.pickerFormatCalls, 2);
        EXPECT_EQ(PickerFormatStringId(c.mode), c.format) << c.mode;
    }
    EXPECT_EQ(KrxString(str::kPickerMonthFormat), "MMMM, yyyy");
    EXPECT_EQ(KrxString(str::kPickerDayFormat), "MMMM dd, yyyy");
}

TEST(CalendarPage, SwitchShowsThenSetsFormatThenFillsThenAnnounces) {
    RecordingHost host;
    CCalendarPage page(&host);
    host.page = &page;
    // Drops what the constructor logged while the page pointer was still null.
    host.log.clear();
    QObject::connect(&page, &CCalendarPage::modeChanged, [&](int mode) {
        host.log.push_back("changed " + std::to_string(mode) + " filled=" +
                           std::to_string(Week(page)->shownDate() == page.currentDate()));
    });
    // Guards the test itself: if the week grid already showed the current date, "filled=1" below
    // would prove nothing.
    ASSERT_FALSE(Week(page)->shownDate() == page.currentDate());  // never filled yet

    page.SwitchMode(ModeWeek);
    // The first entry shows that mode and visibility had changed before the format request, the
    // second that the grid held its date before the signal went out.
    EXPECT_EQ(host.log, (std::vector<std::string>{"format mode=2 visible=2", "changed 2 filled=1"}));
}

TEST(CalendarPage, DatePathsAnnounceTheDate) {
    test::FakeHost host;
    CCalendarPage page(&host);
    std::vector<OleDateTime> seen;
    // Connected after construction, so the opening date is not recorded.
    QObject::connect(&page, &CCalendarPage::dateChanged, [&](const OleDateTime& d) { seen.push_back(d); });
    page.SwitchMode(ModeWeek);
    page.SetDate(At(2004, 3, 20));
    page.GoToDate(At(2004, 4, 2));
    EXPECT_EQ(page.currentMode(), ModeWeek);
    EXPECT_TRUE(Week(page)->shownDate() == At(2004, 4, 2));
    // Two entries for two date calls: the mode switch before them announced no date. It is an
    // assertion because the next lines index the vector.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0] == At(2004, 3, 20));
    EXPECT_TRUE(seen[1] == At(2004, 4, 2));
    // No meeting with this id was added here; in report mode the selection is the id that was
    // asked for.
    page.ShowMeetingReport("2004010100000010");
    EXPECT_EQ(page.currentMode(), ModeMeeting);
    EXPECT_EQ(page.selectedMeetingId(), "2004010100000010");
}

TEST(CalendarPage, RefreshFillsOnlyTheVisibleControl) {
    test::MeetingFixture f;
    f.add("Budget", At(2004, 3, 9, 9, 0));
    CCalendarPage page(&f.host);
    page.SwitchMode(ModeAgenda);
    EXPECT_EQ(page.meetingList()->rowCount(), 0);  // today's month

    // Remembered to show that the hidden day list keeps its old date while the agenda list is
    // refilled. The later switch to day mode brings it up to date.
    const OleDateTime dayShown = page.dayList()->shownDate();
    page.SetDate(At(2004, 3, 20));
    EXPECT_EQ(page.currentMode(), ModeAgenda);
    EXPECT_EQ(page.meetingList()->rowCount(), 1);
    EXPECT_TRUE(page.dayList()->shownDate() == dayShown);
    page.SwitchMode(ModeDay);
    EXPECT_TRUE(page.dayList()->shownDate() == At(2004, 3, 20));

    page.ShowMeetingReport("20040101000000010");
    EXPECT_EQ(Report(page)->shownMeetingId(), "20040101000000010");
}

// An unknown mode is stored as given and hides all controls, and the picker format is still
// requested once more.
TEST(CalendarPage, ModeOutsideTheRangeShowsNothing) {
    test::FakeHost host;
    CCalendarPage page(&host);
    page.SwitchMode(7);
    EXPECT_EQ(page.currentMode(), 7);
    EXPECT_TRUE(VisibleModes(page).empty());
    EXPECT_EQ(host.pickerFormatCalls, 2);
}

TEST(CalendarPage, ResizingResizesHiddenControlsToo) {
    test::FakeHost host;
    CCalendarView view(&host);
    view.resize(640, 480);
    view.show();
    // Resized again after showing, so that a live resize is tested as well as the size it opens
    // with. Pending events are processed before the geometry is read.
    view.resize(520, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.page()->geometry(), QRect(0, 0, 520, 300));
    for (int m = 0; m < kDisplayModeCount; ++m) EXPECT_EQ(view.page()->modeControl(m)->size(), QSize(520, 300)) << m;
    view.page()->SwitchMode(ModeAgenda);
    // The opening width of 595 would be wider than this 520-pixel page, so the column has to
    // follow the viewport after a resize.
    EXPECT_EQ(view.page()->meetingList()->columnWidth(), view.page()->meetingList()->viewport()->width());
}

TEST(CalendarPage, SelectionComesFromTheAgendaList) {
    test::MeetingFixture f;
    const std::string id = f.add("Budget", At(2004, 3, 9, 9, 0));
    CCalendarPage page(&f.host);
    page.SwitchMode(ModeAgenda);
    page.SetDate(At(2004, 3, 1));
    EXPECT_EQ(page.selectedMeetingId(), "");
    // Row 0 is the one March meeting; showing the list did not mark it by itself.
    page.meetingList()->setSelectionMark(0);
    EXPECT_EQ(page.selectedMeetingId(), id);
    page.Refresh();  // a rebuild drops the mark
    EXPECT_EQ(page.selectedMeetingId(), "");
    page.SwitchMode(ModeDay);  // the day grid selects hours, not meetings
    EXPECT_EQ(page.selectedMeetingId(), "");
}

// A maximised window: the olive header band reaches over Saturday in both
// grids, however wide the screen (its picture is 910 pixels wide).
TEST(CalendarPage, GridHeaderBandSpansAllSevenDaysAtEveryWidth) {
    // The calendar is 731, 1142 and 1828 pixels wide for these screens, so the picture is once
    // wider than the header and twice narrower.
    for (const int screen : {1024, 1600, 2560}) {
        test::FakeHost host;
        host.layout = QSize(screen, 700);
        CCalendarPage page(&host);
        page.resize(CalendarWidth(screen), 700);
        page.show();
        for (const int mode : {ModeWeek, ModeMonth}) {
            page.SwitchMode(mode);
            QHeaderView* header = page.modeControl(mode)->findChild<QHeaderView*>();
            ASSERT_NE(header, nullptr);
            const QImage img = header->grab().toImage();
            const int last = header->count() - 1;
            // The last pixel inside Saturday: a section starting at 600 and 100 wide ends at 699.
            const int right = header->sectionViewportPosition(last) + header->sectionSize(last) - 1;
            // Leaves room for at most 7 unused pixels at the right: in a 731-pixel header the last
            // column must reach x = 723.
            ASSERT_GE(right, header->viewport()->width() - 8) << screen;  // Saturday reaches the right edge
            // Clear of the pictures and numbers: a fifth into each column, and Saturday's right edge.
            std::vector<int> xs{right};
            for (int c = 0; c <= last; ++c) xs.push_back(header->sectionViewportPosition(c) + header->sectionSize(c) / 5);
            for (const int y : {2, 10, 18}) {
                // The reference is taken anew at each height, so the band may shade from top to
                // bottom but must not change from left to right. The mask removes the alpha byte.
                const QRgb band = img.pixel(1, y) & 0xFFFFFF;
                for (const int x : xs)
                    EXPECT_EQ(img.pixel(x, y) & 0xFFFFFF, band) << screen << " mode " << mode << " at " << x << "," << y;
            }
        }
    }
}

TEST(CalendarPage, EveryModeWearsTheSameBorder) {
    test::FakeHost host;
    CCalendarPage page(&host);
    page.resize(500, 400);
    page.show();
    for (int mode = 0; mode < kDisplayModeCount; ++mode) {
        page.SwitchMode(mode);
        const QImage img = page.modeControl(mode)->grab().toImage();
        const int w = img.width(), h = img.height();
        // One point on each of the four sides, away from the corners. The last column and row are
        // w - 1 and h - 1, so a border clipped at the right or bottom fails here.
        for (const QPoint p : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 3, 0), QPoint(w / 3, h - 1)})
            EXPECT_EQ(img.pixel(p) & 0xFFFFFF, kCalendarBorder & 0xFFFFFF) << "mode " << mode << " at " << p.x() << "," << p.y();
    }
}

}  // namespace
}  // namespace krx
