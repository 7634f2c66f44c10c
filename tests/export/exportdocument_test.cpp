// The export document without files: what the record's texts become, the
// file name a title gives, and the HTML and iCalendar forms of edge cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/export/exportdocument.h"
#include "calendar/export/exporthtml.h"
#include "calendar/export/exportical.h"

namespace krx {
namespace {

// The date formatter ignores its argument and the time formatter joins hour and minute without
// padding, so 9:05 would read "9:5". Neither depends on the regional settings of the machine
// running the tests.
ReportFormatters Fixed() {
    return {[](const OleDateTime&) { return std::string("1/1/04"); },
            [](const OleDateTime& d) { return std::to_string(d.hour()) + ":" + std::to_string(d.minute()); }};
}

TEST(ExportText, LineBreaksBecomeLineFeedsAndOtherControlsGo) {
    struct Case {
        std::string stored, clean;
    };
    // CR LF counts as one break and so does a lone CR, while a tab survives. The row with the NUL
    // passes its length, 19, because a string built from the bare literal would end at the zero
    // byte. The last two rows differ in encoding: C3 A9 is valid UTF-8 and stays, but a lone E9,
    // 93 or 94 is not, and comes out as an accented e or a curly quote in UTF-8.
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
    // Path separators and reserved characters inside a title become underscores, but none are left
    // at the start: "../../etc/passwd" gives "etc_passwd". When nothing usable remains, as with
    // "///", the name falls back to "Meeting " and the id. The limit is 80 characters, not bytes,
    // so 79 x's and two accented letters keep the first accented letter and end up 81 bytes long.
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

MeetingExport Sample() {
    MeetingRecord r;
    r.id = "2004010109000010";
    r.title = "A <b>&amp; \"quoted\" 'title'";
    r.notes = "one\r\ntwo";
    r.date = OleDateTime::FromParts(2004, 1, 1, 9, 5, 0);
    ReportItems items;
    items.todos.items = {{"odd priority", 7, 2}};
    items.minutes.damaged = true;
    items.minutes.error = "file ends early";
    return BuildMeetingExport(r, items, Fixed());
}

TEST(ExportHtml, TextIsEscapedEmptyListsSayNoneAndDamageIsShown) {
    const std::string html = ExportHtml(Sample(), "");
    // The title already holds the text "&amp;", so its ampersand is escaped again to "&amp;amp;"
    // and a browser shows it as typed.
    EXPECT_NE(html.find("<h1>A &lt;b&gt;&amp;amp; &quot;quoted&quot; &#39;title&#39;</h1>"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);  // no icon given
    EXPECT_NE(html.find("<td>one<br />two</td>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Attendees</h2>\n<p class=\"empty\">None</p>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Minutes</h2>\n<p class=\"damaged\">Damaged file"), std::string::npos);
    EXPECT_NE(html.find("file ends early"), std::string::npos);
    // A todo of an unknown priority has no word, and any non-zero flag is done.
    EXPECT_NE(html.find("<tr><td class=\"word\"></td><td class=\"word\">Done</td><td>odd priority</td></tr>"), std::string::npos);
}

TEST(ExportICalendar, PrioritiesStatusAndAStartWithoutZone) {
    EXPECT_EQ(ExportTodoPriority(High), 1);
    EXPECT_EQ(ExportTodoPriority(Medium), 5);
    EXPECT_EQ(ExportTodoPriority(Low), 9);
    EXPECT_EQ(ExportTodoPriority(7), 0);
    // The second argument is the stamp in seconds since 1970; a fixed 0 makes DTSTAMP predictable.
    const std::string ics = ExportICalendar(Sample(), 0);
    EXPECT_NE(ics.find("DTSTAMP:19700101T000000Z\r\n"), std::string::npos);
    // Without a trailing Z or a time zone the start is a floating local time.
    EXPECT_NE(ics.find("DTSTART:20040101T090500\r\n"), std::string::npos);
    // In iCalendar text the semicolon needs a backslash, while quotes and angle brackets stay as
    // they are.
    EXPECT_NE(ics.find("SUMMARY:A <b>&amp\\; \"quoted\" 'title'\r\n"), std::string::npos);
    EXPECT_EQ(ics.find("PRIORITY"), std::string::npos);  // the odd one has none
    EXPECT_NE(ics.find("STATUS:COMPLETED\r\n"), std::string::npos);
    EXPECT_EQ(ics.find("LOCATION"), std::string::npos);  // no venue
}

TEST(ExportICalendar, AMeetingWithoutAValidDateHasNoStart) {
    MeetingRecord r;
    r.id = "2004010109000010";
    r.date = OleDateTime(0, 1);  // stored as invalid
    const std::string ics = ExportICalendar(BuildMeetingExport(r, {}, Fixed()), 0);
    EXPECT_EQ(ics.find("DTSTART"), std::string::npos);
    EXPECT_NE(ics.find("BEGIN:VEVENT"), std::string::npos);
}

}  // namespace
}  // namespace krx
