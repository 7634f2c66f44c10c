// The report control: what it reads for a meeting and how its rows look.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <memory>

#include "calendar/report/meetingreportctrl.h"
#include "controls/imagelist.h"
#include "document/datetext.h"
#include "res/bitmapids.h"
#include "storage/itemfiles.h"
#include "tests/calendar/calendar_fixture.h"

namespace krx {
namespace {

using test::At;

// Comparing the whole list checks the number and order of rows at once. In the tests below,
// attendee rows of kind 1 follow the row of kind 6, and minutes of kind 3 follow the row of kind
// 8.
std::vector<std::int32_t> Kinds(const CMeetingReportCtrl& report) {
    std::vector<std::int32_t> kinds;
    for (const ReportRow& row : report.rows()) kinds.push_back(row.kind);
    return kinds;
}

// The report's grey fill of 245 is far above this limit, so it never counts as ink.
bool Dark(QRgb c) { return qGray(c) < 128; }

// Leftmost and rightmost dark columns and the rows with dark pixels of an
// area of `image`; left > right when there are none.
struct Ink {
    // The limits start inside out, so the first dark pixel sets both ends. A single pixel gives
    // left == right, and the width is therefore right - left + 1.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    bool empty() const { return left > right; }
};
// QRect's right and bottom are the last pixels inside, hence `<=`. The area must lie within the
// image, as pixel() is not valid outside it.
Ink InkIn(const QImage& image, const QRect& area) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Dark(image.pixel(x, y))) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

class ReportTest : public ::testing::Test {
protected:
    // The control is made on first use and then reused, so a test can fill the store before it
    // exists. It is sized and set up before any meeting is shown.
    CMeetingReportCtrl& Report() {
        if (!report) {
            report = std::make_unique<CMeetingReportCtrl>(&f.host);
            report->resize(712, 500);  // the 710-pixel column and the frame
            report->SetUp();
        }
        return *report;
    }
    // Takes the viewport without the frame, so rowBounds() can be used directly as image
    // coordinates.
    QImage Grab() { return Report().viewport()->grab().toImage(); }
    // Writes raw bytes past the store, to plant a file the store would not write itself. The file
    // is closed when the helper returns, so the bytes are on disk before the report reads them.
    void PutFile(const std::string& name, const std::string& bytes) {
        QFile file(QString::fromStdString(f.host.dir() + "/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    test::MeetingFixture f;
    // Declared after `f` and so destroyed before the host it points to.
    std::unique_ptr<CMeetingReportCtrl> report;
};

TEST_F(ReportTest, MeetingWithoutItemFilesShowsDetailsNotesAndBareHeadings) {
    const std::string id = f.add("Budget", At(2004, 3, 9, 14, 30), "Hall");
    Report().ShowMeeting(id);
    // Five detail rows, the row of kind 10 and four headings with nothing under them: ten rows,
    // the base for the row numbers in the other tests.
    EXPECT_EQ(Kinds(Report()), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 10, 6, 7, 8, 9}));
    EXPECT_EQ(Report().rows()[0].text, "Budget");
    const std::string date = (ShortDateText(At(2004, 3, 9, 14, 30)) + "    " +
                              ShortTimeText(At(2004, 3, 9, 14, 30))).toStdString();
    // The blanks that pad the label are part of the row's text and are compared exactly.
    EXPECT_EQ(Report().rows()[2].text, "Date                      : " + date);
    EXPECT_EQ(Report().rows()[3].text, "Venue                   : Hall");
    EXPECT_EQ(Report().selectedMeetingId(), id);
    EXPECT_EQ(Report().shownRecord().title, "Budget");
}

// A meeting with thousands of items shows its first rows at once and builds
// the rest between events; a row scrolled to is built before it is drawn,
// and the rows in the end are those of the whole report.
TEST_F(ReportTest, AMeetingWithThousandsOfItemsIsShownBeforeAllItsRowsAreBuilt) {
    const std::string id = f.add("Big", At(2004, 3, 9));
    std::vector<std::string> minutes;
    for (int i = 0; i < 6000; ++i) minutes.push_back("Minute " + std::to_string(i));
    ASSERT_TRUE(f.host.store().WriteMinutes(id, minutes));
    Report().ShowMeeting(id);
    // Still building right after the call: a report built in one go would fail here.
    ASSERT_TRUE(Report().building());
    const int full = 6000 + 10;
    EXPECT_LT(Report().rowCount(), full);
    QScrollBar* bar = Report().verticalScrollBar();
    // The scroll range must already cover rows not yet built, or the jump to 5000 below would be
    // cut short.
    EXPECT_GE(bar->maximum(), full - ReportRowsPerPage(Report().viewport()->height()) - 1);

    bar->setValue(5000);
    // Grabbing paints at once, so the rows up to 5000 and the page below must be built by the
    // paint itself, not by a later event.
    const QImage image = Grab();
    EXPECT_GT(Report().rowCount(), 5000 + Report().viewport()->height() / kReportRowHeight);
    EXPECT_FALSE(InkIn(image, Report().rowBounds(5000).rect() & image.rect()).empty()) << "the row scrolled to is drawn";

    // The limit of 100 turns makes a build that never ends fail the test, not hang it.
    for (int i = 0; i < 100 && Report().building(); ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(Report().building());
    EXPECT_EQ(Report().rowCount(), full);
    // Nine rows come before the minutes, so minute 5999 is row 9 + 5999 = 6008, and the last
    // heading is row 6009.
    EXPECT_EQ(Report().rows()[6008].text, std::string(kItemMarker) + "Minute 5999");
    EXPECT_EQ(bar->maximum(), ReportMaxTopIndex(full, Report().viewport()->height()));
    // Rows added after the jump must not move the place the user scrolled to.
    EXPECT_EQ(bar->value(), 5000);
}

TEST_F(ReportTest, DamagedItemFileShowsWhatWasReadAndSaysSo) {
    const std::string id = f.add("Budget", At(2004, 3, 9));
    const std::string attendees = EncodeStrings({"Ann", "Bo", "Cyril"});
    // Two bytes short, the file breaks off in its last entry: Ann and Bo are still read, as rows 7
    // and 8, and the warning takes row 9. The minutes, in a file of their own, are not affected.
    PutFile("Attendees" + id + ".atn", attendees.substr(0, attendees.size() - 2));
    ASSERT_TRUE(f.host.store().WriteMinutes(id, {"Agreed"}));
    Report().ShowMeeting(id);
    EXPECT_EQ(Kinds(Report()), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 10, 6, 1, 1, 11, 7, 8, 3, 9}));
    EXPECT_EQ(Report().rows()[8].text, std::string(kItemMarker) + "Bo");
    EXPECT_TRUE(Report().rows()[9].text.starts_with("Damaged file")) << Report().rows()[9].text;

    // Drawn in the warning colour, not black.
    const QImage image = Grab();
    const QRect damaged = Report().rowBounds(9).rect();
    bool red = false;
    for (int x = 95; x < 400 && !red; ++x)
        for (int y = damaged.top(); y < damaged.bottom() && !red; ++y) {
            const QColor c = image.pixelColor(x, y);
            // Asks for a clear lead of red over the other two channels, not an exact colour,
            // because smoothed text blends with the fill. One such pixel is enough.
            red = c.red() > c.green() + 60 && c.red() > c.blue() + 60;
        }
    EXPECT_TRUE(red);
}

TEST_F(ReportTest, GoneMeetingShowsABlankMeetingAndKeepsItsId) {
    const std::string gone = "2099010100000010";
    // No meeting has this id. Item files are found by id alone, so the attendee still shows under
    // a blank record dated today.
    ASSERT_TRUE(f.host.store().WriteAttendees(gone, {"Ann"}));  // an orphaned item file still shows
    Report().ShowMeeting(gone);
    EXPECT_EQ(Kinds(Report()), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 10, 6, 1, 7, 8, 9}));
    EXPECT_EQ(Report().rows()[0].text, "");
    EXPECT_EQ(Report().rows()[4].text, "Presided By           : ");
    EXPECT_TRUE(Report().rows()[2].text.find(ShortDateText(OleDateTime::Now()).toStdString()) != std::string::npos);
    EXPECT_EQ(Report().selectedMeetingId(), gone);
}

TEST_F(ReportTest, ShowingTheSameMeetingAgainKeepsTheScrollPlace) {
    const std::string a = f.add("A", At(2004, 3, 9));
    const std::string b = f.add("B", At(2004, 3, 9));
    // Forty attendees make 50 rows, more than the view holds, so the scroll bar can really reach
    // 5.
    ASSERT_TRUE(f.host.store().WriteAttendees(a, std::vector<std::string>(40, "Ann")));
    Report().ShowMeeting(a);
    Report().verticalScrollBar()->setValue(5);
    Report().ShowMeeting(a);
    EXPECT_EQ(Report().topIndex(), 5);
    EXPECT_EQ(Report().rowBounds(5).top, 0);
    // Another id starts at the top; only showing the same meeting again keeps the place.
    Report().ShowMeeting(b);
    EXPECT_EQ(Report().topIndex(), 0);
}

TEST_F(ReportTest, TitleRowShowsTheIconAndABoldCentredTitle) {
    const QString title = QStringLiteral("Quarterly Budget Review");
    const std::string id = f.add(title.toStdString(), At(2004, 3, 9), "", 3);
    Report().ShowMeeting(id);
    const QImage image = Grab();

    // The icon's own pixels, down to where the next row's fill covers it.
    ImageOptions options;
    // At ratio 1 the icon's pixels match those of the grabbed image one to one.
    options.devicePixelRatio = 1;
    const QImage icon = LoadImageList(bmp::kMeetingIcons, 32, options).image(3).toImage();
    int compared = 0;
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb want = icon.pixel(x, y);
            // Partly transparent pixels are blended with the fill and cannot be compared directly.
            // The count after the loop makes sure enough solid ones were left.
            if (qAlpha(want) != 255) continue;
            EXPECT_EQ(image.pixel(10 + x, 1 + y), want) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(image.pixelColor(20, 40), QColor(245, 245, 245));  // covered by row 1

    // The title: bold, centred between x 5 and 710, within its row.
    const Ink ink = InkIn(image, QRect(60, 0, 650, 35));
    // Must stop here when there is no ink: the limits would still hold their extreme start values,
    // and the width sum below would overflow.
    ASSERT_FALSE(ink.empty());
    QFont bold = Report().font();
    bold.setPixelSize(kReportFontHeight);
    // Copied before the weight is set, so it stays the normal font.
    QFont normal = bold;
    bold.setWeight(QFont::Bold);
    const int boldWidth = QFontMetrics(bold).horizontalAdvance(title);
    // Bold must be wider by more than twice the tolerance of 3 used below, or the width check
    // could not tell the two weights apart.
    ASSERT_GT(boldWidth - QFontMetrics(normal).horizontalAdvance(title), 6);
    EXPECT_NEAR(ink.right - ink.left + 1, boldWidth, 3);
    // The middle is (5 + 710) / 2 = 357.5. The search area starts at x 60 to leave out the icon,
    // which is drawn from x 10 to 41.
    EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, (5 + 710) / 2.0, 3);
    EXPECT_GT(ink.top, 5);
    EXPECT_LT(ink.bottom, 30);
}

TEST_F(ReportTest, AgendaRowHasItsBoldTimeInTheUpperHalf) {
    const std::string id = f.add("Budget", At(2004, 3, 9));
    ASSERT_TRUE(f.host.store().WriteAgenda(id, {{At(2004, 3, 9, 9, 30), "Budget"}}));
    Report().ShowMeeting(id);
    // Eight rows come first: five details, then kinds 10, 6 and 7. The ASSERT stops the test
    // before it measures a wrong row.
    ASSERT_EQ(Report().rows()[8].kind, ReportAgendaRow);
    const ReportBox row = Report().rowBounds(8);
    const QImage image = Grab();

    const QString time = ShortTimeText(At(2004, 3, 9, 9, 30));
    QFont font = Report().font();
    font.setPixelSize(kReportFontHeight);
    const int normalWidth = QFontMetrics(font).horizontalAdvance(time);
    font.setWeight(QFont::Bold);
    const int boldWidth = QFontMetrics(font).horizontalAdvance(time);
    ASSERT_GT(boldWidth, normalWidth + 2);

    // The first 16 pixels of the row hold the time, and 17 pixels from offset 18 hold the text.
    // Measuring them apart shows that neither line strays into the other's half.
    const Ink upper = InkIn(image, QRect(90, row.top, 300, 16));
    ASSERT_FALSE(upper.empty());
    EXPECT_NEAR(upper.left, 95, 2);
    EXPECT_NEAR(upper.right - upper.left + 1, boldWidth, 2);
    const Ink lower = InkIn(image, QRect(90, row.top + 18, 300, 17));
    ASSERT_FALSE(lower.empty());
    EXPECT_GE(lower.top, row.top + 18);
    QFont normal = font;
    normal.setWeight(QFont::Normal);
    EXPECT_NEAR(lower.right - lower.left + 1, QFontMetrics(normal).horizontalAdvance("Budget"), 2);
    // Nothing left of the item margin; the fill is the report's grey.
    EXPECT_TRUE(InkIn(image, QRect(0, row.top, 90, 35)).empty());
    // x 600 lies well to the right of both short texts, so only the fill is there.
    EXPECT_EQ(image.pixelColor(600, row.top + 10), QColor(245, 245, 245));
}

}  // namespace
}  // namespace krx
