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
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <libical/ical.h>

#include "storage/itemfiles.h"
#include "storage/meetingstore.h"

namespace krx {
namespace {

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
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("%1 did not finish").arg(program);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

ProgramRun Tool(const QStringList& args) { return Program(QStringLiteral(KRX_TOOL_PATH), args); }

const std::string kId = "2004010114300010";
// Non-ASCII letters, characters iCalendar escapes (, ; \) and a line break.
const std::string kTitle = "Caf\xC3\xA9 budget, Q1; \xC3\x9C" "bersicht \xE2\x80\x94 review";
const std::string kVenue = "Raum \xC3\x84, floor 2";
const std::string kNotesFirst = "First line: \xC5\x81\xC3\xB3" "d\xC5\xBA";
const std::string kNotesSecond = "second line \\ with a backslash";
const std::string kLongTodo =
    "Write the long report on every supplier and \xC3\xA9valuation, with numbers for each of the "
    "twelve months of the year";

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
        ASSERT_TRUE(store.ModifyMeeting(r).ok);
        ASSERT_TRUE(WriteAttendees(Folder(), kId, {"Zo\xC3\xAB \xC3\x85lund", "Bob Smith"}).ok);
        ASSERT_TRUE(WriteAgenda(Folder(), kId, {{OleDateTime::FromParts(2004, 1, 1, 9, 30, 0), "Budget\r\nline two"}}).ok);
        ASSERT_TRUE(WriteMinutes(Folder(), kId, {"Agreed \xE2\x9C\x93 to go"}).ok);
        ASSERT_TRUE(WriteTodos(Folder(), kId,
                               {{"Call supplier", High, 1}, {"Send \xC3\xBC" "ber note; x, y", Low, 0},
                                {kLongTodo, Medium, 0}})
                        .ok);
    }
    // Keeps the exported files for looking at when KRX_SNAPSHOT_DIR names a folder.
    void TearDown() override {
        const QString keep = qEnvironmentVariable("KRX_SNAPSHOT_DIR");
        if (keep.isEmpty()) return;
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
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QTemporaryDir out;
};

// What every format must carry, as a reader sees it.
QStringList EveryText() {
    return {QString::fromStdString(kTitle), "Meeting Id", "R-7 \u2116 5", "Venue", QString::fromStdString(kVenue),
            "Presided By", "Zo\u00EB Chair", "Notes", QString::fromStdString(kNotesFirst), "second line \\ with a backslash",
            "Attendees", "Zo\u00EB \u00C5lund", "Bob Smith", "Agenda", "9:30 AM", "Budget", "line two", "Minutes",
            "Agreed \u2713 to go", "Todos", "Call supplier", "High", "Done", "Low", "Not Done", "Medium",
            "Send \u00FCber note; x, y"};
}

TEST_F(ExportTest, PdfHoldsEverySectionAsExtractableText) {
    const ProgramRun run = Export("pdf", Out("m.pdf"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(Read(Out("m.pdf")).startsWith("%PDF-"));
    const ProgramRun text = Program(QStringLiteral("pdftotext"), {"-enc", "UTF-8", Out("m.pdf"), "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // pdftotext may wrap a long table cell; compare with blanks collapsed.
    const QString flat = QString(text.out).replace(QRegularExpression("\\s+"), " ");
    for (const QString& expected : EveryText()) EXPECT_TRUE(flat.contains(expected)) << expected.toStdString();
    EXPECT_TRUE(flat.contains("Page 1 of 1")) << flat.toStdString();
    EXPECT_TRUE(flat.contains(QString::fromStdString(kLongTodo).left(40)));
}

TEST_F(ExportTest, PdfOfALongMeetingNumbersItsPages) {
    std::vector<std::string> minutes;
    for (int i = 1; i <= 150; ++i) minutes.push_back("Minute number " + std::to_string(i));
    ASSERT_TRUE(WriteMinutes(Folder(), kId, minutes).ok);
    ASSERT_EQ(Export("pdf", Out("long.pdf")).exitCode, 0);
    const ProgramRun text = Program(QStringLiteral("pdftotext"), {"-enc", "UTF-8", Out("long.pdf"), "-"});
    const QRegularExpression pages("Page (\\d+) of (\\d+)");
    int count = 0;
    QString total;
    for (auto it = pages.globalMatch(text.out); it.hasNext(); ++count) {
        const auto m = it.next();
        EXPECT_EQ(m.captured(1).toInt(), count + 1);
        total = m.captured(2);
    }
    EXPECT_GE(count, 2);
    EXPECT_EQ(total.toInt(), count);
    for (int i = 1; i <= 150; ++i) {  // each line once: none also on the page before
        const QString line = QStringLiteral("Minute number %1\n").arg(i);
        EXPECT_EQ(text.out.count(line), 1) << i;
    }
    EXPECT_TRUE(text.out.contains("Todos"));
}

TEST_F(ExportTest, HtmlIsOneWellFormedSelfContainedPage) {
    const ProgramRun run = Export("html", Out("m.html"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray html = Read(Out("m.html"));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\" />"));
    EXPECT_TRUE(html.contains("<style>"));
    EXPECT_TRUE(html.contains("src=\"data:image/png;base64,"));
    EXPECT_FALSE(html.contains("http:") || html.contains("https:") || html.contains("<link")) << "needs nothing else";
    // A strict XML reader takes it, and its text holds everything.
    QXmlStreamReader xml(html);
    QString text;
    int lineBreaks = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) text += xml.text().toString() + QLatin1Char(' ');
        if (xml.isStartElement() && xml.name() == QLatin1String("br")) ++lineBreaks;
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    for (const QString& expected : EveryText()) EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_EQ(lineBreaks, 2);  // the notes' and the agenda item's
}

// The fields both parsers must agree on.
struct IcsExpectation {
    QString summary = QString::fromStdString(kTitle);
    QString location = QString::fromStdString(kVenue);
    QString uid = QStringLiteral("kestrix-meeting-2004010114300010");
    struct Todo {
        QString summary;
        int priority;
        QString status;
    };
    std::vector<Todo> todos{{"Call supplier", 1, "COMPLETED"},
                            {"Send \u00FCber note; x, y", 9, "NEEDS-ACTION"},
                            {QString::fromStdString(kLongTodo), 5, "NEEDS-ACTION"}};
};

void ExpectDescription(const QString& description) {
    for (const QString& expected : EveryText())
        if (expected != QString::fromStdString(kTitle)) EXPECT_TRUE(description.contains(expected)) << expected.toStdString();
    EXPECT_TRUE(description.contains(QString::fromStdString(kNotesFirst) + "\n  " + QString::fromStdString(kNotesSecond)));
}

TEST_F(ExportTest, IcsIsFoldedAndReadsBackWithLibical) {
    const ProgramRun run = Export("ics", Out("m.ics"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray bytes = Read(Out("m.ics"));
    for (const QByteArray& line : bytes.split('\n')) {
        EXPECT_LE(line.size(), 76) << line.toStdString();  // 75 octets and the CR
        EXPECT_TRUE(line.isEmpty() || line.endsWith('\r')) << line.toStdString();
        EXPECT_TRUE(QString::fromUtf8(line).toUtf8() == line) << "a fold split a character: " << line.toStdString();
    }
    EXPECT_TRUE(bytes.contains("DTSTART:20040101T143000\r\n")) << "floating local time";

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
    if (QFileInfo::exists(QDir(modules).filePath("ical.js/package.json"))) return modules;
    return QString();
}

bool HaveNode() { return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty(); }

TEST_F(ExportTest, IcsReadsBackTheSameWithIcalJs) {
    if (!HaveNode()) GTEST_SKIP() << "node is not installed: the second reader of the iCalendar file is left out";
    ASSERT_EQ(Export("ics", Out("m.ics")).exitCode, 0);
    const QString modules = IcalJsModules();
    ASSERT_FALSE(modules.isEmpty()) << "ical.js is missing under " KRX_ICALJS_DIR ": scripts/setup.sh installs it";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NODE_PATH", modules);
    const ProgramRun node = Program(QStringLiteral("node"), {QStringLiteral(KRX_ICALJS_SCRIPT), Out("m.ics")}, 60000, env);
    ASSERT_EQ(node.exitCode, 0) << node.err.toStdString();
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
    EXPECT_EQ(event["dtstampZone"].toString(), "UTC");
    const QJsonArray todos = parsed["todos"].toArray();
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
}

TEST_F(ExportTest, RefusalsLeaveNoFileAndKeepAnOldOne) {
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

TEST_F(ExportTest, ADamagedListIsExportedWithANoteAndExitsOne) {
    const std::string todos = EncodeTodos({{"Kept todo", High, 0}, {"Lost todo", Low, 1}});
    QFile file(QString::fromStdString(ItemFileName(Folder(), ItemKind::Todos, kId)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(todos.data(), static_cast<qint64>(todos.size() - 6));
    file.close();
    const ProgramRun run = Export("html", Out("d.html"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("damaged")) << run.err.toStdString();
    const QByteArray html = Read(Out("d.html"));
    EXPECT_TRUE(html.contains("Kept todo"));
    EXPECT_TRUE(html.contains("Damaged file"));
}

}  // namespace
}  // namespace krx
