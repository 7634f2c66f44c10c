// The minutes book read back by independent readers: pdftotext and pdfinfo
// for the PDF, Debian's Python Markdown reader, an XML reader for the web
// page, and the iCalendar text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <set>

#include "document/exportbook.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"

namespace krx {
namespace {

// Gives the book fixed date and time texts, such as 2004-01-02 and 14:30, so the tests can spell
// out what they expect whatever the machine's locale. The helper is captured by value because the
// returned functions outlive this call.
ReportFormatters Formatters() {
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return {[two](const OleDateTime& d) { return std::to_string(d.year()) + "-" + two(d.month()) + "-" + two(d.day()); },
            [two](const OleDateTime& d) { return two(d.hour()) + ":" + two(d.minute()); }};
}

// Markup characters a Markdown reader would otherwise act on.
const std::string kTricky = "*not bold* _nor_ <b>tag</b> [link](x) `code` # 1. x & y &amp; \\ end";

// A folder of meetings and a store over it, built anew for each test, with helpers that make the
// January book and save an export next to the meetings. The external readers need a real file, so
// exports go into the same temporary folder and vanish with it.
struct Fixture {
    QTemporaryDir dir;
    // Declared after dir so that the folder exists before the store and is removed after it. The
    // lambda holds this fixture's address, so a Fixture has to stay where it was built.
    MeetingStore store{[this] { return dir.path().toStdString(); }};

    // Three meetings in January in an order their ids do not follow, one in
    // February; "Long" has enough minutes of three lines each to fill pages.
    Fixture() {
        Add("2004010509000010", "Zeta board", OleDateTime::FromParts(2004, 1, 20, 9, 0, 0));
        Add("2004010109000020", "Alpha budget", OleDateTime::FromParts(2004, 1, 2, 14, 30, 0));
        Add("2004010109000030", "Long review", OleDateTime::FromParts(2004, 1, 10, 8, 0, 0));
        Add("2004020109000040", "February meeting", OleDateTime::FromParts(2004, 2, 1, 9, 0, 0));
        std::vector<std::string> minutes;
        for (int i = 1; i <= 70; ++i) {
            // Each minute is bracketed by its own StartN and EndN, which lets the PDF test see
            // whether a page break fell between them.
            std::string words;
            for (int w = 0; w < 40; ++w) words += "words ";
            minutes.push_back("Start" + std::to_string(i) + " " + words + "End" + std::to_string(i));
        }
        EXPECT_TRUE(WriteMinutes(dir.path().toStdString(), "2004010109000030", minutes).ok);
        // The tricky text goes in as an attendee, so the Markdown test must find it as one list
        // item, character for character.
        EXPECT_TRUE(WriteAttendees(dir.path().toStdString(), "2004010109000020", {"Ann Attendee", kTricky}).ok);
        EXPECT_TRUE(WriteAgenda(dir.path().toStdString(), "2004010109000020",
                                {{OleDateTime::FromParts(2004, 1, 2, 14, 45, 0), "Agenda item one"}})
                        .ok);
        EXPECT_TRUE(WriteMinutes(dir.path().toStdString(), "2004010109000020", {"Minute one", "Minute two"}).ok);
        EXPECT_TRUE(WriteTodos(dir.path().toStdString(), "2004010109000020",
                               {{"Todo done", High, 1}, {"Todo open", Low, 0}})
                        .ok);
        // The item files above were written straight into the folder, not through the store, so
        // the store has to load everything before a book is made from it.
        store.LoadAll();
    }
    // Keeps the books for looking at when KRX_SNAPSHOT_DIR names a folder.
    ~Fixture() {
        // Runs before the members are destroyed, so the temporary folder still exists. The meeting
        // files are left out, and "book.pdf" is kept as "book-book.pdf". QFile::copy does not
        // overwrite, so a file of that name already in the folder stays.
        const QString keep = qEnvironmentVariable("KRX_SNAPSHOT_DIR");
        if (keep.isEmpty()) return;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            if (!name.endsWith(".mtg")) QFile::copy(dir.filePath(name), QDir(keep).filePath("book-" + name));
    }
    // Venue and notes are built from the title, so finding "Notes of Zeta board" in an export
    // tells which meeting the text belongs to.
    void Add(const std::string& id, const std::string& title, const OleDateTime& date) {
        MeetingRecord r;
        r.id = id;
        r.title = title;
        r.date = date;
        r.venue = "Venue of " + title;
        r.notes = "Notes of " + title;
        EXPECT_TRUE(store.ModifyMeeting(r).ok);
    }
    MinutesBook January(unsigned sections = kAllBookSections) {
        // The range runs from the first to the last day of January, which leaves out the meeting
        // on 1 February. The text for when the book was made is fixed, so the cover can be
        // compared exactly.
        MinutesBook book = BookOfDays(store, {2004, 1, 1}, {2004, 1, 31}, Formatters());
        book.madeText = "2026-12-15 10:00";
        book.sections = sections;
        return book;
    }
    QString Write(const QByteArray& bytes, const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // Opening with WriteOnly empties an existing file, so a name can be used again. The file
        // is closed when f goes out of scope, before any reader gets the path.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

// Runs a program and returns what it printed. waitForFinished also fails when the program could
// not be started. These checks do not stop the test, so the caller may go on with empty or partial
// output.
QString Output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList PdfPages(const QString& path) {
    // The -layout option keeps a contents title and its page number on one line, which the search
    // in the contents relies on. A form feed ends each page, so the split leaves one empty piece
    // after the last page, dropped below.
    QStringList pages = Output("pdftotext", {"-layout", path, "-"}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

TEST(BookExport, PdfContentsNameThePagesWhereMeetingsStartInDateOrder) {
    Fixture f;
    const MinutesBook book = f.January();
    ASSERT_EQ(book.records.size(), 3u);
    const BookOutput out = ExportBook(book, BookFormat::Pdf);
    ASSERT_FALSE(out.cancelled);
    const QStringList pages = PdfPages(f.Write(out.bytes, "book.pdf"));
    ASSERT_GT(pages.size(), 5);
    EXPECT_TRUE(pages[0].contains("Minutes, 2004-01-01 to 2004-01-31"));
    EXPECT_TRUE(pages[0].contains("3 meetings, made 2026-12-15 10:00"));
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size()))) << i;
    EXPECT_FALSE(pages.join("").contains("February meeting"));

    // The contents' numbers, and the page where each title's meeting begins.
    const QStringList titles = {"Alpha budget", "Long review", "Zeta board"};
    // listed holds the numbers printed in the contents, found the pages where the meetings really
    // begin; both are filled in the order of titles.
    std::vector<int> listed, found;
    for (const QString& title : titles) {
        // Looks on the contents page for the title followed by a number at the end of a line. The
        // multiline option lets $ match at each line end, not just at the end of the page.
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::escape(title) + "\\s+(\\d+)\\s*$", QRegularExpression::MultilineOption)
                .match(pages[1]);
        ASSERT_TRUE(m.hasMatch()) << title.toStdString() << pages[1].toStdString();
        listed.push_back(m.captured(1).toInt());
        // Starts behind the cover and the contents, which also carry titles or dates. The notes
        // mark a meeting's first page, and i + 1 turns the index into the printed page number.
        for (int i = 2; i < pages.size(); ++i) {
            if (pages[i].contains("Notes of " + title)) {
                found.push_back(i + 1);
                break;
            }
        }
    }
    // A meeting whose notes were not found makes found shorter, so it fails here and not only when
    // a number is wrong.
    EXPECT_EQ(listed, found);
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    // The cover is page 1 and the contents page 2, so the first meeting starts on page 3.
    EXPECT_EQ(found[0], 3);
    EXPECT_GT(found[2] - found[1], 2);  // the long one took several pages

    // Every page of a meeting carries its title, and no minute is split.
    for (int i = found[1] - 1; i < found[2] - 1; ++i) EXPECT_TRUE(pages[i].contains("Long review")) << i;
    // The word boundary in both patterns matters: without it, Start1 would also match Start10 to
    // Start19, and the wrong page could be checked.
    for (int i = 1; i <= 70; ++i) {
        const auto start = std::find_if(pages.begin(), pages.end(), [&](const QString& p) {
            return p.contains(QRegularExpression(QStringLiteral("Start%1\\b").arg(i)));
        });
        ASSERT_NE(start, pages.end()) << i;
        EXPECT_TRUE(start->contains(QRegularExpression(QStringLiteral("End%1\\b").arg(i)))) << "minute " << i << " split";
    }
}

TEST(BookExport, PdfAWhenAsked) {
    Fixture f;
    // Both settings are tried, so the test also fails when an ordinary PDF declares itself PDF/A.
    for (bool pdfA : {false, true}) {
        MinutesBook book = f.January();
        book.pdfA = pdfA;
        const QString meta = Output("pdfinfo", {"-meta", f.Write(ExportBook(book, BookFormat::Pdf).bytes, "a.pdf")});
        // PDF/A says so in the document's XMP metadata: part 1, conformance B.
        EXPECT_EQ(meta.contains("pdfaid:part=\"1\"") && meta.contains("pdfaid:conformance=\"B\""), pdfA)
            << meta.toStdString();
    }
}

// What a format shows of the book, as text a reader finds.
QString ReadBack(Fixture& f, BookFormat format, unsigned sections) {
    const QByteArray bytes = ExportBook(f.January(sections), format).bytes;
    switch (format) {
    case BookFormat::Pdf: return PdfPages(f.Write(bytes, "s.pdf")).join("");
    // iCalendar breaks long lines with CRLF and a space. Those are taken out first, or a searched
    // phrase could be cut in two.
    case BookFormat::ICalendar: return QString::fromUtf8(bytes).remove("\r\n ");  // unfolded
    default: return QString::fromUtf8(bytes);
    }
}

TEST(BookExport, SectionsFilterLeavesTheOthersOutOfEveryFormat) {
    struct Case {
        unsigned sections;
        QStringList shown, left;
    };
    const QStringList venue = {"Venue of Alpha budget"}, notes = {"Notes of Alpha budget"},
                      attendees = {"Ann Attendee"}, agenda = {"Agenda item one"}, minutes = {"Minute two"},
                      todos = {"Todo open"};
    // Sections are bits that can be combined. Each case names what must appear and what must not,
    // so a filter that drops too much fails as well as one that drops too little.
    const std::vector<Case> cases = {
        {kAllBookSections, venue + notes + attendees + agenda + minutes + todos, {}},
        {kBookAgenda | kBookTodos, agenda + todos, venue + notes + attendees + minutes},
        {kBookDetails | kBookAttendees | kBookMinutes, venue + attendees + minutes, notes + agenda + todos},
    };
    Fixture f;
    for (BookFormat format : {BookFormat::Pdf, BookFormat::Html, BookFormat::Markdown, BookFormat::ICalendar}) {
        for (const Case& c : cases) {
            const QString text = ReadBack(f, format, c.sections);
            const std::string where = BookFormatWord(format).toStdString() + " " + std::to_string(c.sections);
            // The title stays even when the details section is left out, so an export without it
            // still names its meetings.
            EXPECT_TRUE(text.contains("Alpha budget")) << where;
            for (const QString& s : c.shown) EXPECT_TRUE(text.contains(s)) << where << " lacks " << s.toStdString();
            for (const QString& s : c.left) EXPECT_FALSE(text.contains(s)) << where << " has " << s.toStdString();
        }
    }
}

TEST(BookExport, MarkdownReadsAsAHeadingPerMeetingAndAnItemPerEntry) {
    Fixture f;
    const QString path = f.Write(ExportBook(f.January(), BookFormat::Markdown).bytes, "book.md");
    // Debian's reader, not the one of whatever Python comes first on PATH.
    const char script[] =
        "import sys, json, markdown, html.parser\n"
        "class P(html.parser.HTMLParser):\n"
        "    def __init__(self):\n"
        "        super().__init__(); self.out = []; self.cur = None\n"
        "    def handle_starttag(self, tag, attrs):\n"
        "        if tag in ('h2', 'li'): self.cur = [tag, '']\n"
        "    def handle_endtag(self, tag):\n"
        "        if self.cur and tag == self.cur[0]: self.out.append(self.cur); self.cur = None\n"
        "    def handle_data(self, data):\n"
        "        if self.cur: self.cur[1] += data\n"
        "p = P(); p.convert_charrefs = True\n"
        "p.feed(markdown.markdown(open(sys.argv[1], encoding='utf-8').read()))\n"
        "print(json.dumps(p.out))\n";
    // The script prints a JSON array of [tag, text] pairs for h2 and li elements, with entities
    // and escapes already resolved by the reader. Output that is not JSON gives an empty array,
    // and the headings check then fails.
    const QJsonArray parsed = QJsonDocument::fromJson(Output("/usr/bin/python3", {"-c", script, path}).toUtf8()).array();
    QStringList headings, items;
    for (const QJsonValue& v : parsed)
        (v.toArray()[0].toString() == "h2" ? headings : items) << v.toArray()[1].toString().simplified();
    EXPECT_EQ(headings, QStringList({"Alpha budget", "Long review", "Zeta board"}));
    // Alpha: 2 attendees, 1 agenda item, 2 minutes, 2 todos; Long: 70 minutes.
    EXPECT_EQ(items.size(), 2 + 1 + 2 + 2 + 70);
    // Equality with the plain text proves that no character was taken as markup and no escape was
    // left visible.
    EXPECT_TRUE(items.contains(QString::fromStdString(kTricky))) << items.join("|").left(400).toStdString();
    EXPECT_TRUE(items.contains("14:45 Agenda item one"));
    EXPECT_TRUE(items.contains("[x] Todo done (High, Done)"));
    EXPECT_TRUE(items.contains("[ ] Todo open (Low, Not Done)"));
}

TEST(BookExport, MarkdownTextStaysLiteral) {
    struct Case {
        std::string text, markdown;
    };
    // Only what Markdown would act on is escaped: the dot in "12." that would start a list, or the
    // first sign of "===", which could turn the line above into a heading. A line break becomes
    // two spaces and a newline, the blank line is dropped, and the next line begins with the
    // indent passed in. A lone & stays, but the one in "&lt;" becomes "&amp;" so the reader shows
    // it as typed.
    for (const Case& c : std::vector<Case>{
             {"- not a list", "\\- not a list"},
             {"12. not numbered", "12\\. not numbered"},
             {"> no quote", "\\> no quote"},
             {"===", "&#61;=="},
             {"a\n\n  b", "a  \n  b"},
             {"x < y & z &lt;", "x &lt; y & z &amp;lt;"},
         })
        EXPECT_EQ(MarkdownText(c.text, "  "), c.markdown) << c.text;
}

TEST(BookExport, HtmlContentsLinkToEveryMeeting) {
    Fixture f;
    // Reading the page as XML also demands that it is well formed: every tag closed and every
    // entity known.
    QXmlStreamReader xml(ExportBook(f.January(), BookFormat::Html).bytes);
    QStringList links, ids;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString href = xml.attributes().value("href").toString();
        // The leading # is cut off, so a link can be compared with the id of its heading. Every
        // element's href counts here, so a link to anything else would upset the comparison.
        if (!href.isEmpty()) links << href.mid(1);
        if (xml.name() == QLatin1String("h2") && xml.attributes().hasAttribute("id")) ids << xml.attributes().value("id").toString();
        EXPECT_NE(xml.name(), QLatin1String("img"));  // nothing outside the file
    }
    // atEnd() is also true after an error, so the loop may have stopped early; this tells the two
    // apart.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(links.size(), 3);
    // Equal lists mean that each link has its heading and that both come in the same order.
    EXPECT_EQ(links, ids);
}

TEST(BookExport, ICalendarHoldsEveryMeetingAndTodoInOneCalendar) {
    Fixture f;
    const QString text = QString::fromUtf8(ExportBook(f.January(), BookFormat::ICalendar).bytes);
    EXPECT_EQ(text.count("BEGIN:VCALENDAR"), 1);
    EXPECT_EQ(text.count("BEGIN:VEVENT"), 3);
    // Both to-dos belong to Alpha budget; the other meetings have none.
    EXPECT_EQ(text.count("BEGIN:VTODO"), 2);
    // Zeta board was added to the store first, yet it comes later here because its date is later.
    EXPECT_LT(text.indexOf("SUMMARY:Alpha budget"), text.indexOf("SUMMARY:Zeta board"));
}

TEST(BookExport, ProgressCanStopEveryFormat) {
    Fixture f;
    for (BookFormat format : {BookFormat::Pdf, BookFormat::Html, BookFormat::Markdown, BookFormat::ICalendar}) {
        std::size_t calls = 0;
        // The callback agrees once and refuses on the second call. A count of exactly 2 shows that
        // the export asks again after the first step and stops asking once it has been refused.
        const BookOutput out = ExportBook(f.January(), format, [&](std::size_t, std::size_t) { return ++calls < 2; });
        EXPECT_TRUE(out.cancelled) << BookFormatWord(format).toStdString();
        EXPECT_EQ(calls, 2u);
    }
}

}  // namespace
}  // namespace krx
