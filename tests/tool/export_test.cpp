// kestrix-tool export: the three formats read back by independent readers
// (pdftotext, an XML reader, libical and ical.js), and the refusals that
// must leave no file behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>
#include <functional>

#include <libical/ical.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "storage/itemfiles.h"
#include "storage/meetingstore.h"

namespace krx {
namespace {

// exitCode stays -1 unless the program exited normally.
struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

ProgramRun Program(const QString& program, const QStringList& args, int timeoutMs = 60000,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    ProgramRun run;
    // Also false when the program could not be started, so a missing program ends here with its
    // name in err. The second wait lets the killed process end before the object goes away.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("%1 did not finish").arg(program);
        return run;
    }
    // A crash becomes -1, so it cannot pass for an exit status.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

ProgramRun Tool(const QStringList& args) { return Program(QStringLiteral(KRX_TOOL_PATH), args); }

// The tool with its standard output or its limits set up by `setUp`.
ProgramRun ToolWith(const QStringList& args, const std::function<void(QProcess&)>& setUp) {
    QProcess process;
    // Before start, because redirections and child settings take effect when the process is
    // launched.
    setUp(process);
    process.start(QStringLiteral(KRX_TOOL_PATH), args);
    ProgramRun run;
    // A run that takes too long gives -1 and no text; the QProcess destructor kills what is still
    // running.
    if (!process.waitForFinished(60000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Becomes part of the meeting's file names and of its calendar UID, so the expected values below
// repeat it.
const std::string kId = "2004010114300010";
// Non-ASCII letters, characters iCalendar escapes (, ; \) and a line break.
const std::string kTitle = "Caf\xC3\xA9 budget, Q1; \xC3\x9C" "bersicht \xE2\x80\x94 review";
const std::string kVenue = "Raum \xC3\x84, floor 2";
// The literal is split before the d because a hex escape takes every hex digit that follows;
// unsplit, the d would be read into it. The other split literals here have the same reason.
const std::string kNotesFirst = "First line: \xC5\x81\xC3\xB3" "d\xC5\xBA";
const std::string kNotesSecond = "second line \\ with a backslash";
// Characters an iCalendar parameter must quote (, ; :) or cannot hold (").
const std::string kAttendee = "Bob \"Bobby\" Smith, Jr.; CFO: x";
// Longer than the 75 octets that a calendar line may hold, so its summary has to be folded.
const std::string kLongTodo =
    "Write the long report on every supplier and \xC3\xA9valuation, with numbers for each of the "
    "twelve months of the year";

// Writes one meeting with all five of its files into dir and exports it into out. The texts are
// chosen to need escaping, quoting or folding in at least one format, so a test that reads them
// back unchanged has covered those rules.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        MeetingStore store([this] { return Folder(); });
        MeetingRecord r;
        r.id = kId;
        r.reference = "R-7 \xE2\x84\x96 5";
        r.date = OleDateTime::FromParts(2004, 1, 1, 14, 30, 0);
        r.title = kTitle;
        r.venue = kVenue;
        r.presidedBy = "Zo\xC3\xAB Chair";
        r.notes = kNotesFirst + "\r\n" + kNotesSecond;
        r.iconIndex = 5;
        // Stores the record under the id given above, where AddMeeting would choose one.
        ASSERT_TRUE(store.ModifyMeeting(r).ok);
        ASSERT_TRUE(WriteAttendees(Folder(), kId, {"Zo\xC3\xAB \xC3\x85lund", kAttendee}).ok);
        ASSERT_TRUE(WriteAgenda(Folder(), kId, {{OleDateTime::FromParts(2004, 1, 1, 9, 30, 0), "Budget\r\nline two"}}).ok);
        ASSERT_TRUE(WriteMinutes(Folder(), kId, {"Agreed \xE2\x9C\x93 to go"}).ok);
        // The last number is the done mark: 1 is expected back as "Done" or COMPLETED, 0 as "Not
        // Done" or NEEDS-ACTION.
        ASSERT_TRUE(WriteTodos(Folder(), kId,
                               {{"Call supplier", High, 1}, {"Send \xC3\xBC" "ber note; x, y", Low, 0},
                                {kLongTodo, Medium, 0}})
                        .ok);
    }
    // Keeps the exported files for looking at when KRX_SNAPSHOT_DIR names a folder.
    void TearDown() override {
        const QString keep = qEnvironmentVariable("KRX_SNAPSHOT_DIR");
        if (keep.isEmpty()) return;
        // QFile::copy does not overwrite, so where several tests export under one name, the first
        // file copied stays.
        for (const QString& name : QDir(out.path()).entryList(QDir::Files))
            QFile::copy(out.filePath(name), QDir(keep).filePath("export-" + name));
    }
    std::string Folder() const { return dir.path().toStdString(); }
    QString Out(const char* name) const { return out.filePath(QString::fromLatin1(name)); }
    ProgramRun Export(const char* format, const QString& target, const std::string& id = kId) {
        return Tool({"export", dir.path(), QString::fromStdString(id), "--format", format, "-o", target});
    }
    static QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as empty, so the comparison that uses it fails
        // instead of the test breaking off.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Two folders, because some tests list everything in out and expect to find exactly the
    // exported files there.
    QTemporaryDir dir;
    QTemporaryDir out;
};

// What every format must carry, as a reader sees it.
QStringList EveryText() {
    return {QString::fromStdString(kTitle), "Meeting Id", "R-7 \u2116 5", "Venue", QString::fromStdString(kVenue),
            "Presided By", "Zo\u00EB Chair", "Notes", QString::fromStdString(kNotesFirst), "second line \\ with a backslash",
            "Attendees", "Zo\u00EB \u00C5lund", QString::fromStdString(kAttendee), "Agenda", "9:30 AM", "Budget", "line two", "Minutes",
            "Agreed \u2713 to go", "Todos", "Call supplier", "High", "Done", "Low", "Not Done", "Medium",
            "Send \u00FCber note; x, y"};
}

TEST_F(ExportTest, PdfHoldsEverySectionAsExtractableText) {
    const ProgramRun run = Export("pdf", Out("m.pdf"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(Read(Out("m.pdf")).startsWith("%PDF-"));
    // The final "-" sends the text to standard output, where Program collects it.
    const ProgramRun text = Program(QStringLiteral("pdftotext"), {"-enc", "UTF-8", Out("m.pdf"), "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // pdftotext may wrap a long table cell; compare with blanks collapsed.
    const QString flat = QString(text.out).replace(QRegularExpression("\\s+"), " ");
    for (const QString& expected : EveryText()) EXPECT_TRUE(flat.contains(expected)) << expected.toStdString();
    EXPECT_TRUE(flat.contains("Page 1 of 1")) << flat.toStdString();
    // Its beginning is enough: the rest of the long cell may be wrapped, with other cells of the
    // row in between.
    EXPECT_TRUE(flat.contains(QString::fromStdString(kLongTodo).left(40)));
}

TEST_F(ExportTest, PdfOfALongMeetingNumbersItsPages) {
    std::vector<std::string> minutes;
    // Replaces the single minute of the fixture with enough lines for more than one page.
    for (int i = 1; i <= 150; ++i) minutes.push_back("Minute number " + std::to_string(i));
    ASSERT_TRUE(WriteMinutes(Folder(), kId, minutes).ok);
    ASSERT_EQ(Export("pdf", Out("long.pdf")).exitCode, 0);
    const ProgramRun text = Program(QStringLiteral("pdftotext"), {"-enc", "UTF-8", Out("long.pdf"), "-"});
    const QRegularExpression pages("Page (\\d+) of (\\d+)");
    int count = 0;
    QString total;
    // Collects the page footers in order. count rises after each round, so the first footer must
    // say 1. The total in the last footer must then equal the number of footers found.
    for (auto it = pages.globalMatch(text.out); it.hasNext(); ++count) {
        const auto m = it.next();
        EXPECT_EQ(m.captured(1).toInt(), count + 1);
        total = m.captured(2);
    }
    EXPECT_GE(count, 2);
    EXPECT_EQ(total.toInt(), count);
    for (int i = 1; i <= 150; ++i) {  // each line once: none also on the page before
        // The line break belongs to the pattern: without it "Minute number 1" would also be found
        // in 10 to 19 and in 100 to 150.
        const QString line = QStringLiteral("Minute number %1\n").arg(i);
        EXPECT_EQ(text.out.count(line), 1) << i;
    }
    EXPECT_TRUE(text.out.contains("150.\n")) << "the minutes are numbered to the last";
    // The section after the long list must not be lost.
    EXPECT_TRUE(text.out.contains("Todos"));
}

TEST_F(ExportTest, HtmlIsOneWellFormedSelfContainedPage) {
    const ProgramRun run = Export("html", Out("m.html"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray html = Read(Out("m.html"));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    // Closed with a slash, which the XML reader below needs and HTML allows.
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\" />"));
    EXPECT_TRUE(html.contains("<style>"));
    // The icon is inside the page as data, so the page can do without any address; the next check
    // looks for those.
    EXPECT_TRUE(html.contains("src=\"data:image/png;base64,"));
    EXPECT_FALSE(html.contains("http:") || html.contains("https:") || html.contains("<link")) << "needs nothing else";
    // A strict XML reader takes it, and its text holds everything.
    QXmlStreamReader xml(html);
    QString text;
    int lineBreaks = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // The blank keeps the texts of neighbouring elements apart. A text that is expected whole
        // therefore has to arrive in one piece.
        if (xml.isCharacters()) text += xml.text().toString() + QLatin1Char(' ');
        if (xml.isStartElement() && xml.name() == QLatin1String("br")) ++lineBreaks;
    }
    // The loop also ends at an error, so without this check a page cut short could go on to the
    // comparisons.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    for (const QString& expected : EveryText()) EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_EQ(lineBreaks, 2);  // the notes' and the agenda item's
}

// The fields both parsers must agree on.
struct IcsExpectation {
    QString summary = QString::fromStdString(kTitle);
    QString location = QString::fromStdString(kVenue);
    QString uid = QStringLiteral("kestrix-meeting-2004010114300010");
    QString attendee = QString::fromStdString(kAttendee);
    struct Todo {
        QString summary;
        int priority;
        QString status;
    };
    // In the order in which SetUp wrote them. High, Medium and Low become the priorities 1, 5 and
    // 9, where a lower number is more urgent.
    std::vector<Todo> todos{{"Call supplier", 1, "COMPLETED"},
                            {"Send \u00FCber note; x, y", 9, "NEEDS-ACTION"},
                            {QString::fromStdString(kLongTodo), 5, "NEEDS-ACTION"}};
};

void ExpectDescription(const QString& description) {
    for (const QString& expected : EveryText()) {
        // The title is left out because the event carries it as its summary.
        if (expected != QString::fromStdString(kTitle)) {
            EXPECT_TRUE(description.contains(expected)) << expected.toStdString();
        }
    }
    // The second line of the notes is indented by two blanks, so it still reads as part of them.
    EXPECT_TRUE(description.contains(QString::fromStdString(kNotesFirst) + "\n  " + QString::fromStdString(kNotesSecond)));
}

TEST_F(ExportTest, IcsIsFoldedAndReadsBackWithLibical) {
    const ProgramRun run = Export("ics", Out("m.ics"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray bytes = Read(Out("m.ics"));
    // Splitting at the line feed leaves the CR on each piece and an empty piece after the last
    // line.
    for (const QByteArray& line : bytes.split('\n')) {
        EXPECT_LE(line.size(), 76) << line.toStdString();  // 75 octets and the CR
        EXPECT_TRUE(line.isEmpty() || line.endsWith('\r')) << line.toStdString();
        // A multi-byte character cut in two does not survive the way through QString: the halves
        // turn into replacement characters, and the bytes differ.
        EXPECT_TRUE(QString::fromUtf8(line).toUtf8() == line) << "a fold split a character: " << line.toStdString();
    }
    // Neither a Z nor a time zone: the meeting is at 14:30 wherever it is read.
    EXPECT_TRUE(bytes.contains("DTSTART:20040101T143000\r\n")) << "floating local time";

    // From here on libical has undone the folding and escaping, so the values are compared with
    // the plain texts.
    icalcomponent* calendar = icalparser_parse_string(bytes.constData());
    ASSERT_NE(calendar, nullptr);
    const IcsExpectation want;
    icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_uid(event)), want.uid);
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_summary(event)), want.summary);
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_location(event)), want.location);
    ExpectDescription(QString::fromUtf8(icalcomponent_get_description(event)));
    const icaltimetype start = icalcomponent_get_dtstart(event);
    EXPECT_EQ(std::vector<int>({start.year, start.month, start.day, start.hour, start.minute}),
              std::vector<int>({2004, 1, 1, 14, 30}));
    EXPECT_TRUE(start.zone == nullptr && !icaltime_is_utc(start)) << "floating";
    // The only agenda item (9:30) ends before the 14:30 start: an hour long.
    EXPECT_TRUE(bytes.contains("DTEND:20040101T153000\r\n")) << bytes.toStdString();
    std::vector<QString> names, addresses;
    for (icalproperty* a = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); a;
         a = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        icalparameter* cn = icalproperty_get_first_parameter(a, ICAL_CN_PARAMETER);
        // An attendee without a name gives an empty string, which then shows up as a difference in
        // the list.
        names.push_back(cn ? QString::fromUtf8(icalparameter_get_cn(cn)) : QString());
        addresses.push_back(QString::fromUtf8(icalproperty_get_attendee(a)));
    }
    EXPECT_EQ(names, (std::vector<QString>{"Zo\u00EB \u00C5lund", want.attendee}));
    // The meeting stores names alone, so the addresses are made from the position in the list,
    // counted from 1.
    EXPECT_EQ(addresses, (std::vector<QString>{"mailto:attendee-1@kestrix.invalid", "mailto:attendee-2@kestrix.invalid"}));
    EXPECT_TRUE(icaltime_is_utc(icalcomponent_get_dtstamp(event)));

    std::size_t n = 0;
    for (icalcomponent* todo = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT); todo;
         todo = icalcomponent_get_next_component(calendar, ICAL_VTODO_COMPONENT), ++n) {
        ASSERT_LT(n, want.todos.size());
        EXPECT_EQ(QString::fromUtf8(icalcomponent_get_summary(todo)), want.todos[n].summary);
        icalproperty* related = icalcomponent_get_first_property(todo, ICAL_RELATEDTO_PROPERTY);
        ASSERT_NE(related, nullptr);
        EXPECT_EQ(QString::fromUtf8(icalproperty_get_relatedto(related)), want.uid);
        icalproperty* priority = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY);
        ASSERT_NE(priority, nullptr);
        EXPECT_EQ(icalproperty_get_priority(priority), want.todos[n].priority);
        EXPECT_EQ(QString::fromLatin1(icalproperty_status_to_string(icalcomponent_get_status(todo))),
                  want.todos[n].status);
        EXPECT_FALSE(icalcomponent_get_first_property(todo, ICAL_DTSTAMP_PROPERTY) == nullptr);
    }
    EXPECT_EQ(n, want.todos.size());
    icalcomponent_free(calendar);
}

// ical.js from npm, a pinned version that the set-up script installs; the
// test never reaches the network itself.
QString IcalJsModules() {
    const QString modules = QDir(QStringLiteral(KRX_ICALJS_DIR)).filePath("node_modules");
    // The package file is the sign that the module is installed; without it the result is empty.
    if (QFileInfo::exists(QDir(modules).filePath("ical.js/package.json"))) return modules;
    return QString();
}

bool HaveNode() { return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty(); }

TEST_F(ExportTest, IcsReadsBackTheSameWithIcalJs) {
    // A missing node skips the test, but a missing ical.js with node present fails it further
    // down, since the set-up script should have put it there.
    if (!HaveNode()) GTEST_SKIP() << "node is not installed: the second reader of the iCalendar file is left out";
    ASSERT_EQ(Export("ics", Out("m.ics")).exitCode, 0);
    const QString modules = IcalJsModules();
    ASSERT_FALSE(modules.isEmpty()) << "ical.js is missing under " KRX_ICALJS_DIR ": scripts/setup.sh installs it";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the script find ical.js although the module is installed outside the script's own
    // folder.
    env.insert("NODE_PATH", modules);
    const ProgramRun node = Program(QStringLiteral("node"), {QStringLiteral(KRX_ICALJS_SCRIPT), Out("m.ics")}, 60000, env);
    ASSERT_EQ(node.exitCode, 0) << node.err.toStdString();
    // The script prints what ical.js read as one JSON object. If the output is no JSON, parsed is
    // empty and the comparisons fail.
    const QJsonObject parsed = QJsonDocument::fromJson(node.out.toUtf8()).object();
    const QJsonObject event = parsed["event"].toObject();
    const IcsExpectation want;
    EXPECT_EQ(parsed["version"].toString(), "2.0");
    EXPECT_EQ(event["uid"].toString(), want.uid);
    EXPECT_EQ(event["summary"].toString(), want.summary);
    EXPECT_EQ(event["location"].toString(), want.location);
    ExpectDescription(event["description"].toString());
    EXPECT_EQ(event["dtstart"].toString(), "2004-01-01T14:30:00");
    EXPECT_EQ(event["dtstartZone"].toString(), "floating");
    // An hour after the start, as with libical: the only agenda item lies before the meeting
    // begins.
    EXPECT_EQ(event["dtend"].toString(), "2004-01-01T15:30:00");
    const QJsonArray attendees = event["attendees"].toArray();
    ASSERT_EQ(attendees.size(), 2);
    EXPECT_EQ(attendees[0]["cn"].toString(), "Zo\u00EB \u00C5lund");
    EXPECT_EQ(attendees[1]["cn"].toString(), want.attendee);
    EXPECT_EQ(attendees[1]["address"].toString(), "mailto:attendee-2@kestrix.invalid");
    EXPECT_EQ(event["dtstampZone"].toString(), "UTC");
    const QJsonArray todos = parsed["todos"].toArray();
    // Fatal, because the loop uses the same index in both lists.
    ASSERT_EQ(todos.size(), static_cast<qsizetype>(want.todos.size()));
    for (qsizetype i = 0; i < todos.size(); ++i) {
        const QJsonObject todo = todos[i].toObject();
        const auto& w = want.todos[static_cast<std::size_t>(i)];
        EXPECT_EQ(todo["summary"].toString(), w.summary) << i;
        EXPECT_EQ(todo["relatedTo"].toString(), want.uid) << i;
        EXPECT_EQ(todo["priority"].toInt(), w.priority) << i;
        EXPECT_EQ(todo["status"].toString(), w.status) << i;
        EXPECT_EQ(todo["uid"].toString(), want.uid + "-todo-" + QString::number(i + 1)) << i;
    }
    EXPECT_EQ(todos[0].toObject()["percentComplete"].toInt(), 100);
    // The whole record travels along, each file to the byte.
    const QJsonObject files = event["kestrixFiles"].toObject();
    EXPECT_EQ(files.size(), 5);
    // Pairs the name each file has in the event with its name on disk, where a prefix and an
    // extension surround the id.
    const std::pair<const char*, QString> onDisk[] = {
        {"MEETING", "meeting" + Q(kId) + ".mtg"}, {"AGENDA", "agenda" + Q(kId) + ".agd"},
        {"ATTENDEES", "Attendees" + Q(kId) + ".atn"}, {"MINUTES", "krx" + Q(kId) + ".krx"},
        {"TODOS", "todo" + Q(kId) + ".tdo"}};
    for (const auto& [kind, name] : onDisk)
        EXPECT_EQ(QByteArray::fromBase64(files[kind].toString().toLatin1()), Read(dir.filePath(name))) << kind;
    EXPECT_EQ(event["kestrixReference"].toString(), "R-7 \u2116 5");
    EXPECT_EQ(event["kestrixIcon"].toString(), "5");
}

TEST_F(ExportTest, RefusalsLeaveNoFileAndKeepAnOldOne) {
    // Two things are in the folder before the refusals: a directory to use as a target, and a file
    // with known bytes.
    QDir(out.path()).mkdir("folder");
    {
        QFile old(Out("old.pdf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
    }
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        QString target;
    };
    const QString d = dir.path();
    // Status 2 marks arguments that are wrong in themselves; status 3 marks a request that is well
    // formed but cannot be carried out. The unknown id is aimed at old.pdf, so that a failed
    // export meets a file that is already there.
    const std::vector<Case> cases = {
        {"unsafe id", {"export", d, "../x", "--format", "pdf", "-o", Out("a.pdf")}, 2, Out("a.pdf")},
        {"unknown id", {"export", d, "2004010100000010", "--format", "pdf", "-o", Out("old.pdf")}, 3, Out("old.pdf")},
        {"unknown format", {"export", d, QString::fromStdString(kId), "--format", "doc", "-o", Out("a.doc")}, 2,
         Out("a.doc")},
        {"no such folder", {"export", d, QString::fromStdString(kId), "--format", "ics", "-o", Out("none/a.ics")}, 3,
         Out("none/a.ics")},
        {"target is a folder", {"export", d, QString::fromStdString(kId), "--format", "html", "-o", Out("folder")}, 3,
         Out("folder")},
        {"missing -o", {"export", d, QString::fromStdString(kId), "--format", "pdf"}, 2, QString()},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Tool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << c.name;
    }
    EXPECT_EQ(Read(Out("old.pdf")), "old bytes");
    EXPECT_TRUE(QFileInfo(Out("folder")).isDir());
    // Nothing else appeared: no partial or temporary file.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"folder", "old.pdf"}));
}

TEST_F(ExportTest, StandardOutputIsWrittenAsItIs) {
    // An export to a file serves as the measure. Standard output must hold the same bytes, so a
    // notice from the tool in between would fail the test.
    ASSERT_EQ(Export("html", Out("m.html")).exitCode, 0);
    const QByteArray html = Read(Out("m.html"));
    // Both ways of naming standard output must give the same result.
    for (const char* target : {"-", "/dev/stdout"}) {
        QProcess process;
        process.start(QStringLiteral(KRX_TOOL_PATH),
                      {"export", dir.path(), QString::fromStdString(kId), "--format", "html", "-o", target});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << target << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.readAllStandardOutput(), html) << target;
    }
    // Redirected to a file that already holds something: the export goes
    // after it, through the redirection, and the file is not replaced.
    {
        QFile log(Out("log.txt"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("head\n");
    }
    // Opened for appending, so the expected content is the old line followed by the whole page. A
    // tool that put a new file in place of the target would lose "head".
    const ProgramRun run = ToolWith({"export", dir.path(), QString::fromStdString(kId), "--format", "html", "-o", "/dev/stdout"},
                                    [&](QProcess& p) { p.setStandardOutputFile(Out("log.txt"), QIODevice::Append); });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Read(Out("log.txt")), "head\n" + html);
}

// A pipe or a device is written into, never replaced by a regular file; a
// link to a regular file still has that file replaced whole.
TEST_F(ExportTest, SpecialTargetsAreWrittenInPlace) {
    const QString fifo = Out("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reading end is opened first, because opening a pipe for writing waits for a reader.
    // O_NONBLOCK lets this open return although there is no writer yet.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ProgramRun run = Export("ics", fifo);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Nothing reads while the tool runs, so the export has to fit into the pipe's buffer;
    // otherwise the tool would wait until its time is up. The bytes stay there after it ends
    // because the reading end is still open.
    QByteArray received(1 << 16, '\0');
    const ssize_t n = ::read(reader, received.data(), static_cast<std::size_t>(received.size()));
    ::close(reader);
    ASSERT_GT(n, 0);
    EXPECT_TRUE(received.left(n).startsWith("BEGIN:VCALENDAR"));
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced";

    {
        QFile old(Out("real.html"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ASSERT_TRUE(QFile::link(Out("real.html"), Out("link.html")));
    EXPECT_EQ(Export("html", Out("link.html")).exitCode, 0);
    // The link itself must remain. The new page is found in the file it points to.
    EXPECT_TRUE(QFileInfo(Out("link.html")).isSymLink());
    EXPECT_TRUE(Read(Out("real.html")).startsWith("<!DOCTYPE html>"));

    // A device of our own (the one that is always full), where the system lets us make one.
    const QString full = Out("full");
    // Making a device usually takes special rights. Without them the test ends here, with the pipe
    // and the link already checked.
    if (::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0) return;
    run = Export("pdf", full);
    EXPECT_EQ(run.exitCode, 3);
    // The reason the system gives has to reach the user, so the message is compared with the text
    // for a full device.
    EXPECT_TRUE(run.err.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << run.err.toStdString();
    ASSERT_EQ(::stat(QFile::encodeName(full).constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced";
}

TEST_F(ExportTest, AFileSizeLimitIsReportedAndKeepsTheOldFile) {
    {
        QFile old(Out("old.pdf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
    }
    const ProgramRun run = ToolWith({"export", dir.path(), QString::fromStdString(kId), "--format", "pdf", "-o", Out("old.pdf")},
                                    [](QProcess& p) {
                                        // Runs in the child before the tool is started, so the
                                        // limit does not touch the test process.
                                        p.setChildProcessModifier([] {
                                            // 2000 bytes is less than this PDF needs, so writing
                                            // fails partway. By default the system kills a process
                                            // that passes this limit; status 3 shows that the tool
                                            // lived on to report the error.
                                            const rlimit limit{2000, 2000};
                                            ::setrlimit(RLIMIT_FSIZE, &limit);
                                        });
                                    });
    EXPECT_EQ(run.exitCode, 3) << "killed by the signal: " << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << run.err.toStdString();
    EXPECT_EQ(Read(Out("old.pdf")), "old bytes");
    // The unfinished output must be gone as well, not just kept away from the old name.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"old.pdf"});
}

TEST_F(ExportTest, AMeetingWithoutAValidDateIsNoCalendarEvent) {
    MeetingStore store([this] { return Folder(); });
    store.LoadAll();
    // Changes the date alone, so the export fails for no other reason.
    MeetingRecord r = store.Lookup(kId);
    r.date = OleDateTime(0, 1);  // stored as invalid
    ASSERT_TRUE(store.ModifyMeeting(r).ok);
    const ProgramRun run = Export("ics", Out("m.ics"));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.contains("not a valid date")) << run.err.toStdString();
    // The refusal must come before a file is made.
    EXPECT_FALSE(QFileInfo::exists(Out("m.ics")));
    EXPECT_EQ(Export("html", Out("m.html")).exitCode, 0);  // the other formats need no start
}

// Each page's text as pdftotext reads it.
QStringList PdfPages(const QString& path) {
    const ProgramRun text = Program(QStringLiteral("pdftotext"), {"-enc", "UTF-8", path, "-"});
    // pdftotext ends every page with a form feed, the last one too, so the split leaves an empty
    // piece at the end, which is dropped.
    QStringList pages = text.out.split(QChar('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

TEST_F(ExportTest, PdfKeepsEachItemOnOnePageAndRepeatsTheTitle) {
    // Items that wrap over one to five lines each, enough for a few pages:
    // minutes (list items) and todos (table rows).
    std::vector<std::string> minutes;
    std::vector<TodoItem> todos;
    for (int i = 1; i <= 60; ++i) {
        std::string text = "start" + std::to_string(i) + " ";
        for (int w = 0; w < 14 * (1 + i % 5); ++w) text += "word ";
        text += "end" + std::to_string(i);
        if (i % 2) minutes.push_back(text);
        else todos.push_back({text, Low, 0});
    }
    ASSERT_TRUE(WriteMinutes(Folder(), kId, minutes).ok);
    ASSERT_TRUE(WriteTodos(Folder(), kId, todos).ok);
    ASSERT_EQ(Export("pdf", Out("wrapped.pdf")).exitCode, 0);
    const QStringList pages = PdfPages(Out("wrapped.pdf"));
    ASSERT_GE(pages.size(), 3);
    for (int i = 1; i <= 60; ++i) {
        // The blank after the number keeps "start1" from matching "start10", and the line break
        // does the same for the end mark.
        const QString start = QStringLiteral("start%1 ").arg(i), end = QStringLiteral("end%1\n").arg(i);
        int startPage = -1, endPage = -1;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            if (pages[p].contains(start)) startPage = static_cast<int>(p);
            if (pages[p].contains(end)) endPage = static_cast<int>(p);
        }
        // Needed beside the comparison below, since an item missing altogether would give -1 for
        // both pages, which are equal.
        EXPECT_GE(startPage, 0) << i;
        EXPECT_EQ(startPage, endPage) << "item " << i << " is split over two pages";
    }
    const QString title = QString::fromStdString(kTitle);
    EXPECT_EQ(pages[0].count(title), 1);  // the heading, no running header
    // Later pages begin with the title as a running header.
    for (qsizetype p = 1; p < pages.size(); ++p)
        EXPECT_TRUE(pages[p].trimmed().startsWith(title)) << "page " << p + 1 << ": " << pages[p].left(80).toStdString();
}

// A meeting long enough that its lists are laid out in several stretches:
// read back, it must still be one column cut into whole items.
TEST_F(ExportTest, PdfOfAMeetingOfHundredsOfItemsReadsAsOneColumn) {
    constexpr int kCount = 700;
    std::vector<std::string> minutes;
    std::vector<TodoItem> todos;
    for (int i = 1; i <= kCount; ++i) {
        std::string text = "start" + std::to_string(i) + " ";
        for (int w = 0; w < 14 * (i % 3); ++w) text += "word ";
        text += "end" + std::to_string(i);
        minutes.push_back(text);
        std::string todo = "task" + std::to_string(i) + " ";
        for (int w = 0; w < 12 * ((i + 1) % 3); ++w) todo += "word ";
        // The priority runs through three values and the done mark through two.
        todos.push_back({todo + "finish" + std::to_string(i), static_cast<std::int32_t>(i % 3), i % 2});
    }
    ASSERT_TRUE(WriteMinutes(Folder(), kId, minutes).ok);
    ASSERT_TRUE(WriteTodos(Folder(), kId, todos).ok);
    ASSERT_EQ(Export("pdf", Out("many.pdf")).exitCode, 0);
    const QStringList pages = PdfPages(Out("many.pdf"));
    ASSERT_GE(pages.size(), 10);

    const QRegularExpression pageNumber("Page (\\d+) of (\\d+)");
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const auto m = pageNumber.match(pages[p]);
        // Fatal, since every page must have its number and the captures below depend on the match.
        ASSERT_TRUE(m.hasMatch()) << "page " << p + 1;
        EXPECT_EQ(m.captured(1).toLongLong(), p + 1);
        EXPECT_EQ(m.captured(2).toLongLong(), pages.size());
    }
    // Every minute and every todo once, in order, each on one page.
    for (const auto& [first, last] : {std::pair{"start", "end"}, std::pair{"task", "finish"}}) {
        // lastAt starts at -1, so an item at the very start of the first page still counts as
        // coming after it.
        qsizetype lastPage = 0, lastAt = -1;
        for (int i = 1; i <= kCount; ++i) {
            const QString start = QStringLiteral("%1%2 ").arg(first).arg(i), end = QStringLiteral("%1%2\n").arg(last).arg(i);
            qsizetype page = -1, at = -1, count = 0;
            for (qsizetype p = 0; p < pages.size(); ++p) {
                count += pages[p].count(start);
                // Once the page is known, the first condition stops the search, and at keeps the
                // position on that page. The counting goes on over all pages to find repeats.
                if (page < 0 && (at = pages[p].indexOf(start)) >= 0) page = p;
            }
            // Fatal: with no match page would be -1, and the next line uses it as an index.
            ASSERT_EQ(count, 1) << first << i;
            // The search begins at the start mark, so the end mark has to follow it on the same
            // page.
            EXPECT_GE(pages[page].indexOf(end, at), 0) << first << i << " is split over two pages";
            // In order means on a later page, or further down the same one. A list laid out side
            // by side or cut into overlapping parts would break this.
            EXPECT_TRUE(page > lastPage || (page == lastPage && at > lastAt)) << first << i << " is out of order";
            lastPage = page;
            lastAt = at;
        }
    }
}

// The columns of a long table are sized from all of its rows, as one table:
// the text of every minute starts at the same place on every page, however
// many digits its number has.
TEST_F(ExportTest, PdfKeepsALongTablesColumnsOnEveryPage) {
    std::vector<std::string> minutes;
    // The numbers run from one digit to four, so a number column sized page by page would come out
    // with different widths.
    for (int i = 1; i <= 1200; ++i) minutes.push_back("start" + std::to_string(i) + " of the minutes");
    ASSERT_TRUE(WriteMinutes(Folder(), kId, minutes).ok);
    ASSERT_EQ(Export("pdf", Out("columns.pdf")).exitCode, 0);
    // With -bbox pdftotext lists every word with its position on the page instead of the plain
    // text.
    const ProgramRun words = Program(QStringLiteral("pdftotext"), {"-bbox", Out("columns.pdf"), "-"});
    ASSERT_EQ(words.exitCode, 0) << words.err.toStdString();
    const QRegularExpression word("<word xMin=\"([0-9.]+)\"[^>]*>start(\\d+)</word>");
    // Holds the distinct left edges as they are printed. One entry at the end means that all
    // minutes start at the same place.
    QSet<QString> lefts;
    int count = 0;
    for (auto it = word.globalMatch(words.out); it.hasNext(); ++count) lefts.insert(it.next().captured(1));
    // Shows that every minute was found; one edge says little if the pattern has missed some of
    // the words.
    EXPECT_EQ(count, 1200);
    EXPECT_EQ(lefts.size(), 1) << QStringList(lefts.begin(), lefts.end()).join(' ').toStdString();
}

TEST_F(ExportTest, ADamagedListIsExportedWithANoteAndExitsOne) {
    const std::string todos = EncodeTodos({{"Kept todo", High, 0}, {"Lost todo", Low, 1}});
    QFile file(QString::fromStdString(ItemFileName(Folder(), ItemKind::Todos, kId)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(todos.data(), static_cast<qint64>(todos.size() - 6));
    // Closed here so that the bytes are on disk before the tool reads them.
    file.close();
    const ProgramRun run = Export("html", Out("d.html"));
    // Status 1 differs from the refusals with 2 and 3: the page is written, with what could be
    // read and a note about the damage.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("damaged")) << run.err.toStdString();
    const QByteArray html = Read(Out("d.html"));
    EXPECT_TRUE(html.contains("Kept todo"));
    EXPECT_TRUE(html.contains("Damaged file"));
}

}  // namespace
}  // namespace krx
