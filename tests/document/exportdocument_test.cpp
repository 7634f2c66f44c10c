// The export document: what the record's texts become, the file name a
// title gives, the HTML and iCalendar forms of edge cases, and writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "document/exportdocument.h"
#include "document/exportfile.h"
#include "document/exporthtml.h"
#include "document/exportical.h"

namespace krx {
namespace {

// Fixed answers keep the expected texts independent of the machine's locale. The date is 1/1/04
// for any input, even an invalid one, and the time is unpadded, so 9:05 comes out as 9:5.
ReportFormatters Fixed() {
    return {[](const OleDateTime&) { return std::string("1/1/04"); },
            [](const OleDateTime& d) { return std::to_string(d.hour()) + ":" + std::to_string(d.minute()); }};
}

TEST(ExportText, LineBreaksBecomeLineFeedsAndOtherControlsGo) {
    struct Case {
        std::string stored, clean;
    };
    // A CR LF pair counts as one break and a lone CR as one too. The row of control characters
    // passes its length of 19 because a plain literal would end at the embedded NUL. In the last
    // row E9 before a space is not valid UTF-8, so the bytes are read as Windows-1252, where 93
    // and 94 are curly quotes.
    for (const Case& c : std::vector<Case>{
             {"a\r\nb", "a\nb"},
             {"a\rb\nc", "a\nb\nc"},
             {"a\r\n\r\nb", "a\n\nb"},
             {"tab\there", "tab\there"},
             {std::string("nul\0bell\a esc\x1b del\x7f", 19), "nulbell esc del"},
             {"Caf\xC3\xA9", "Caf\xC3\xA9"},
             {"Caf\xE9 \x93q\x94", "Caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D"},  // older single-byte text
         })
        EXPECT_EQ(CleanExportText(c.stored), c.clean) << c.stored;
}

TEST(ExportText, FileNamesFromTitles) {
    struct Case {
        std::string title, name;
    };
    MeetingExport m;
    m.id = "2004010109000010";
    // Characters such as slash and colon turn into underscores one for one, and leading dots,
    // dashes and underscores go, so ../../etc/passwd ends as etc_passwd. A title of slashes alone
    // leaves nothing and falls back to the id. The limit is 80 characters, not bytes: 79 x's and
    // two accented letters keep one whole accented letter, 81 bytes in all.
    for (const Case& c : std::vector<Case>{
             {"Budget review", "Budget review"},
             {"Budget: Q1/Q2 review", "Budget_ Q1_Q2 review"},
             {"../../etc/passwd", "etc_passwd"},
             {"-rf", "rf"},
             {".hidden.", "hidden"},
             {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
             {"line\none", "line_one"},
             {"Caf\xC3\xA9 \xE2\x9C\x93", "Caf\xC3\xA9 \xE2\x9C\x93"},
             {"", "Meeting 2004010109000010"},
             {"///", "Meeting 2004010109000010"},
             {std::string(100, 'x'), std::string(80, 'x')},
             {std::string(79, 'x') + "\xC3\xA9\xC3\xA9", std::string(79, 'x') + "\xC3\xA9"},  // cut by characters
         }) {
        m.title = c.title;
        EXPECT_EQ(ExportFileBaseName(m), c.name) << c.title;
    }
}

// The title holds all five characters that HTML escapes, including an ampersand that already looks
// like an entity. Reference, venue, chair, attendees and agenda stay empty, and other tests rely
// on that.
MeetingExport Sample() {
    MeetingRecord r;
    r.id = "2004010109000010";
    r.title = "A <b>&amp; \"quoted\" 'title'";
    r.notes = "one\r\ntwo";
    r.date = OleDateTime::FromParts(2004, 1, 1, 9, 5, 0);
    ReportItems items;
    // The fields are text, priority and done flag. 7 is none of High, Medium and Low, and 2 is
    // non-zero without being 1, so a comparison with 1 would miss it.
    items.todos.items = {{"odd priority", 7, 2}};
    items.minutes.damaged = true;
    items.minutes.error = "file ends early";
    return BuildMeetingExport(r, items, Fixed());
}

TEST(ExportHtml, TextIsEscapedEmptyListsSayNoneAndDamageIsShown) {
    const std::string html = ExportHtml(Sample(), "");
    // The ampersand of the typed entity is itself escaped, so a browser shows the title letter for
    // letter.
    EXPECT_NE(html.find("<h1>A &lt;b&gt;&amp;amp; &quot;quoted&quot; &#39;title&#39;</h1>"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);  // no icon given
    EXPECT_NE(html.find("<td>one<br />two</td>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Attendees</h2>\n<p class=\"empty\">None</p>"), std::string::npos);
    // The damage note stands where None would, so a list that could not be read is not mistaken
    // for an empty one.
    EXPECT_NE(html.find("<h2>Minutes</h2>\n<p class=\"damaged\">Damaged file"), std::string::npos);
    EXPECT_NE(html.find("file ends early"), std::string::npos);
    // A todo of an unknown priority has no word, and any non-zero flag is done.
    EXPECT_NE(html.find("<tr><td class=\"word\"></td><td class=\"word\">Done</td><td>odd priority</td></tr>"), std::string::npos);
}

// The printed page writes lists as rows of a table: the same items, escaped,
// numbered on from 1 or bulleted as the list would be.
TEST(ExportHtml, ListsAsRowsKeepTheItemsAndTheirMarkers) {
    MeetingExport m;
    m.attendees = {"Ann", "B&b"};
    m.minutes = {"first", "second", "third<"};
    const std::string lists = ExportHtml(m, "");
    EXPECT_NE(lists.find("<ul>\n<li>Ann</li>\n<li>B&amp;b</li>\n</ul>"), std::string::npos);
    EXPECT_NE(lists.find("<ol>\n<li>first</li>"), std::string::npos);
    // In a list the browser supplies bullets and numbers. Table rows have no such markers, so the
    // exporter writes them itself and has to count the minutes as it goes.
    const std::string rows = ExportHtml(m, "", ListForm::Rows);
    EXPECT_EQ(rows.find("<ul>"), std::string::npos);
    EXPECT_EQ(rows.find("<ol>"), std::string::npos);
    EXPECT_NE(rows.find("<tr><td class=\"marker\">\u2022</td><td>B&amp;b</td></tr>"), std::string::npos);
    EXPECT_NE(rows.find("<tr><td class=\"marker\">1.</td><td>first</td></tr>"), std::string::npos);
    EXPECT_NE(rows.find("<tr><td class=\"marker\">3.</td><td>third&lt;</td></tr>"), std::string::npos);
}

TEST(ExportICalendar, PrioritiesStatusAndAStartWithoutZone) {
    EXPECT_EQ(ExportTodoPriority(High), 1);
    EXPECT_EQ(ExportTodoPriority(Medium), 5);
    EXPECT_EQ(ExportTodoPriority(Low), 9);
    // iCalendar ranks 1 highest and 9 lowest and uses 0 for undefined. A priority outside the
    // three known ones maps to 0, and the task then gets no PRIORITY line.
    EXPECT_EQ(ExportTodoPriority(7), 0);
    const std::string ics = ExportICalendar(Sample(), 0);
    EXPECT_NE(ics.find("DTSTAMP:19700101T000000Z\r\n"), std::string::npos);
    // With neither a trailing Z nor a TZID this is a floating time, which a reader shows as 09:05
    // whatever its own zone.
    EXPECT_NE(ics.find("DTSTART:20040101T090500\r\n"), std::string::npos);
    // Only the semicolon gets a backslash, because it is a separator in iCalendar; brackets,
    // ampersand and quotes pass unchanged, unlike in HTML.
    EXPECT_NE(ics.find("SUMMARY:A <b>&amp\\; \"quoted\" 'title'\r\n"), std::string::npos);
    EXPECT_EQ(ics.find("PRIORITY"), std::string::npos);  // the odd one has none
    EXPECT_NE(ics.find("STATUS:COMPLETED\r\n"), std::string::npos);
    EXPECT_EQ(ics.find("LOCATION"), std::string::npos);  // no venue
}

TEST(ExportICalendar, AMeetingWithoutAValidDateIsRefused) {
    MeetingRecord r;
    r.id = "2004010109000010";
    r.date = OleDateTime(0, 1);  // stored as invalid
    const MeetingExport m = BuildMeetingExport(r, {}, Fixed());
    EXPECT_NE(ExportICalendarRefusal(m).find("not a valid date"), std::string::npos);
    EXPECT_EQ(ExportICalendar(m, 0), "");  // never an event without a start
    // The refusal depends on the format: an event needs a start, while a page can still show the
    // rest of the meeting.
    EXPECT_FALSE(ExportRefusal(m, ExportFormat::ICalendar).isEmpty());
    EXPECT_TRUE(ExportRefusal(m, ExportFormat::Html).isEmpty());
    EXPECT_TRUE(ExportRefusal(Sample(), ExportFormat::ICalendar).isEmpty());
}

// The line of `property` (unfolded enough for these short values), or empty.
std::string PropertyLine(const std::string& ics, const std::string& property) {
    // Searching with the line break in front matches a name only at the start of a line, not
    // inside some text. The offset of 2 then steps over that CR LF.
    const std::size_t at = ics.find("\r\n" + property);
    if (at == std::string::npos) return {};
    return ics.substr(at + 2, ics.find("\r\n", at + 2) - at - 2);
}

TEST(ExportICalendar, TheEventEndsAfterTheLastAgendaItemOfItsDay) {
    const OleDateTime start = OleDateTime::FromParts(2004, 1, 1, 14, 0, 49);  // seconds as stored
    struct Case {
        const char* name;
        std::vector<OleDateTime> agenda;
        const char* end;
    };
    // The end is the latest agenda item on the start's own day plus 30 minutes, whatever the order
    // of the items: 16:10 gives 16:40, and 23:50 runs over to 00:20 on the next day. If no item on
    // that day is later than the start, the end is one hour after the start with its seconds kept,
    // so 14:00:49 gives 15:00:49.
    const std::vector<Case> cases = {
        {"no agenda", {}, "DTEND:20040101T150049"},
        {"last item of the day", {OleDateTime::FromParts(2004, 1, 1, 16, 10, 0), OleDateTime::FromParts(2004, 1, 1, 14, 0, 0)},
         "DTEND:20040101T164000"},
        {"other days do not count",
         {OleDateTime::FromParts(2004, 1, 2, 18, 0, 0), OleDateTime::FromParts(2004, 1, 1, 14, 30, 0)},
         "DTEND:20040101T150000"},
        {"past midnight", {OleDateTime::FromParts(2004, 1, 1, 23, 50, 0)}, "DTEND:20040102T002000"},
        {"all before the start", {OleDateTime::FromParts(2004, 1, 1, 9, 0, 0)}, "DTEND:20040101T150049"},
        {"an item without a date", {OleDateTime(0, 1)}, "DTEND:20040101T150049"},
    };
    for (const Case& c : cases) {
        MeetingRecord r;
        r.id = "2004010109000010";
        r.date = start;
        ReportItems items;
        for (const OleDateTime& at : c.agenda) items.agenda.items.push_back({at, "item"});
        const std::string ics = ExportICalendar(BuildMeetingExport(r, items, Fixed()), 0);
        EXPECT_EQ(PropertyLine(ics, "DTSTART"), "DTSTART:20040101T140049") << c.name;
        EXPECT_EQ(PropertyLine(ics, "DTEND"), c.end) << c.name;
    }
}

TEST(ExportICalendar, AttendeesHaveTheirNamesOnOneLine) {
    MeetingRecord r;
    r.id = "2004010109000010";
    r.date = OleDateTime::FromParts(2004, 1, 1, 9, 0, 0);
    ReportItems items;
    // A raw break inside a name would end the content line early, so it has to become a single
    // space.
    items.attendees.items = {"Ann\r\nLee", "Bob"};
    const std::string ics = ExportICalendar(BuildMeetingExport(r, items, Fixed()), 0);
    EXPECT_NE(ics.find("ATTENDEE;CN=Ann Lee;"), std::string::npos) << ics;
    EXPECT_NE(ics.find("attendee-2@kestrix.invalid"), std::string::npos);
    // The index counts from 0 but the address from 1, so Bob at index 1 is attendee 2 above.
    EXPECT_EQ(ExportAttendeeAddress(0), "mailto:attendee-1@kestrix.invalid");
}

TEST(ExportHtml, TheTitleIsOneLine) {
    MeetingExport m = Sample();
    // The page title folds each run of breaks and spaces into one space and trims the ends. A
    // title with nothing left after that falls back to a fixed word, as checked below.
    m.title = "Budget\nreview\n\n  Q1 ";
    const std::string html = ExportHtml(m, "");
    EXPECT_NE(html.find("<title>Budget review Q1</title>"), std::string::npos) << html;
    EXPECT_NE(html.find("<h1>Budget<br />review"), std::string::npos);  // the heading keeps its lines
    m.title = "\n";
    EXPECT_NE(ExportHtml(m, "").find("<title>Meeting</title>"), std::string::npos);
}

TEST(ExportDetails, EmptyDetailsAreLeftOut) {
    MeetingExport m = Sample();  // no reference, venue or chair
    // A venue of white space alone counts as empty, the same as one that was never set.
    m.venue = " \n ";
    const std::string html = ExportHtml(m, "");
    const std::string text = ExportPlainText(m);
    for (const char* label : {"Meeting Id", "Venue", "Presided By"}) {
        EXPECT_EQ(html.find(label), std::string::npos) << label;
        EXPECT_EQ(text.find(label), std::string::npos) << label;
    }
    // These labels must still appear, otherwise the checks above would also pass on output with no
    // details at all.
    for (const char* label : {"Date", "Notes"}) {
        EXPECT_NE(html.find(std::string("<th scope=\"row\">") + label), std::string::npos) << label;
        EXPECT_NE(text.find(std::string(label) + ": "), std::string::npos) << label;
    }
    m.dateText.clear();
    m.notes.clear();
    EXPECT_EQ(ExportHtml(m, "").find("<table class=\"details\">"), std::string::npos);  // no empty table
}

// The program's own export never waits for a pipe nobody reads.
TEST(ExportFile, AFifoWithoutAReaderFailsAtOnce) {
    // Opening a pipe for writing normally blocks until someone opens it for reading, so a plain
    // open would hang this test instead of failing it.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(WriteExportFile(fifo, "bytes", &error));
    EXPECT_EQ(error, "nothing is reading from it");
    // The failed write must also leave the pipe in place and not swap it for a regular file.
    EXPECT_TRUE(QFileInfo(fifo).isFile() == false && QFileInfo::exists(fifo));
}

}  // namespace
}  // namespace krx

namespace krx {
namespace {

// A PDF of a meeting with a long list tells how far it has come, step by
// step up to the whole, and one told to stop gives up with nothing made;
// writing it then leaves no file.
TEST(ExportPdf, TellsItsProgressAndStopsWhenTold) {
    MeetingExport m;
    m.id = "2004030509000910";
    m.title = "Budget";
    for (int i = 0; i < 1500; ++i) m.minutes.push_back("Minute " + std::to_string(i));
    std::vector<std::size_t> seen;
    std::size_t whole = 0;
    QByteArray pdf;
    // The callback receives the steps done and the total, and its return value says whether to go
    // on.
    ASSERT_TRUE(ExportPdf(m, pdf, [&](std::size_t done, std::size_t total) {
        seen.push_back(done);
        whole = total;
        return true;
    }));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    ASSERT_GE(whole, 4u);  // several stretches, each laid out twice
    EXPECT_EQ(seen.front(), 0u);
    EXPECT_EQ(seen.back(), whole);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // The callback says stop once done reaches stopAt. With stopAt 2 it is asked at 0, 1 and 2, so
    // three calls are expected, which also requires progress to move in single steps from 0. The
    // buffer still holds the finished PDF on the first round, so finding it empty shows that a
    // stopped export clears it.
    for (std::size_t stopAt : {std::size_t{0}, std::size_t{2}, whole - 1}) {
        std::size_t asked = 0;
        EXPECT_FALSE(ExportPdf(m, pdf, [&](std::size_t done, std::size_t) {
            ++asked;
            return done < stopAt;
        })) << stopAt;
        EXPECT_TRUE(pdf.isEmpty());
        EXPECT_EQ(asked, stopAt + 1) << "it goes on after being told to stop";
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("budget.pdf"));
    QString error;
    // Stopping at step 3 is sure to happen before the end, because the total was found to be at
    // least 4.
    EXPECT_FALSE(WriteExportFile(path, MeetingExportProducer(m, ExportFormat::Pdf, 0, nullptr, nullptr,
                                                             [](std::size_t done, std::size_t) { return done < 3; }),
                                 &error));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace krx
