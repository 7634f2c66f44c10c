// Runs the built kestrix-tool on small folders and checks what it prints.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/filecommit.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"

namespace krx {
namespace {

// Runs the built kestrix-tool on a temporary folder and checks the list, check, show and export
// commands, along with usage errors, help and version. Most tests write encoded files straight
// into the folder with Put and PutMeeting, which lets them store cut, misnamed or hostile data,
// and then call Tool and compare exit code, standard output and standard error. Across the tests,
// 0 means success, 1 damage found, 2 a bad command line or unreadable folder, and 3 a meeting that
// is not stored.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun Tool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(KRX_TOOL_PATH), args);
    ToolRun run;
    // The limit also catches a tool that hangs, for example on a pipe; exitCode is then still -1.
    if (!process.waitForFinished(30000)) return run;
    // After a crash exitCode() has no meaning, so it is replaced by -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Builds a record in which only the id and title vary. Tests rely on the fixed values, such as
// "Room" at the start of the venue, 14:30 as the time and the two-line notes.
MeetingRecord Meeting(const std::string& id, const std::string& title) {
    MeetingRecord r;
    r.id = id;
    r.reference = "R-7";
    r.date = OleDateTime::FromParts(2004, 1, 1, 14, 30, 0);
    r.title = title;
    // The literal is split because A is a hex digit: unsplit, the compiler would read it as part
    // of the \x93 escape.
    r.venue = "Room \x93" "A\x94";  // Windows-1252 quotes, not UTF-8
    r.presidedBy = "Chair";
    r.notes = "one\r\ntwo";
    r.iconIndex = 5;
    return r;
}

class ToolTest : public ::testing::Test {
protected:
    // Writes the bytes as they are, without any check. The file is closed when the local QFile
    // goes out of scope, so the data is on hand for a tool started afterwards.
    void Put(const QString& name, const std::string& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    void PutMeeting(const MeetingRecord& r) {
        // Follows the naming of stored meetings, where the id in the name is the id in the record.
        // Tests that need the two to differ call Put themselves.
        Put(QString::fromStdString("meeting" + r.id + ".mtg"), EncodeMeeting(r));
    }

    QTemporaryDir dir;
};

TEST_F(ToolTest, ListJsonFollowsMapOrderAndDecodesText) {
    PutMeeting(Meeting("2004030509000910", "Caf\xC3\xA9"));
    PutMeeting(Meeting("2004030509010810", "Second"));
    MeetingRecord odd = Meeting("2004030509021910", "Odd");
    // 37987.5 alone would be noon on 1 January 2004, but the status of 2 makes the date invalid,
    // so the JSON must show null and the status rather than that day.
    odd.date = OleDateTime(37987.5, 2);
    PutMeeting(odd);
    // Cut to 25 bytes, so it cannot be decoded. The list must leave it out, name it on standard
    // error and still exit with 0.
    Put("cut.mtg", EncodeMeeting(Meeting("2004030509070310", "cut")).substr(0, 25));

    const ToolRun run = Tool({"list", "--json", dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("cut.mtg")) << run.err.toStdString();
    QJsonParseError error;
    const QJsonArray meetings = QJsonDocument::fromJson(run.out.toUtf8(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    ASSERT_EQ(meetings.size(), 3);
    // Bucket 2 newest first (the later name was loaded last), then bucket 3.
    EXPECT_EQ(meetings[0]["id"].toString(), "2004030509010810");
    EXPECT_EQ(meetings[1]["id"].toString(), "2004030509000910");
    EXPECT_EQ(meetings[2]["id"].toString(), "2004030509021910");

    const QJsonObject first = meetings[1].toObject();
    // The id and the eight fields read below. A new field in the output has to be added here.
    EXPECT_EQ(first.keys().size(), 9);
    EXPECT_EQ(first["reference"].toString(), "R-7");
    EXPECT_EQ(first["date"].toString(), "2004-01-01T14:30:00");
    EXPECT_EQ(first["dateStatus"].toInt(), 0);
    EXPECT_EQ(first["title"].toString(), QString::fromUtf8("Caf\xC3\xA9"));
    // The venue is not valid UTF-8, so its bytes 0x93 and 0x94 are read as Windows-1252 and become
    // curly quotes. The title is valid UTF-8 and is kept as it is.
    EXPECT_EQ(first["venue"].toString(), QString::fromUtf8("Room \xE2\x80\x9C" "A\xE2\x80\x9D"));
    EXPECT_EQ(first["presidedBy"].toString(), "Chair");
    EXPECT_EQ(first["notes"].toString(), "one\r\ntwo");
    EXPECT_EQ(first["iconIndex"].toInt(), 5);
    EXPECT_TRUE(meetings[2]["date"].isNull());
    EXPECT_EQ(meetings[2]["dateStatus"].toInt(), 2);
}

TEST_F(ToolTest, ListTableAndEmptyFolder) {
    ToolRun run = Tool({"list", dir.path()});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("0 meetings"));
    EXPECT_EQ(Tool({"list", "--json", dir.path()}).out.trimmed(), "[]");

    PutMeeting(Meeting("2004030509000910", "Budget"));
    run = Tool({"list", dir.path()});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("2004030509000910")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("2004-01-01 14:30:00"));
    EXPECT_TRUE(run.out.contains("Budget"));
    // The line feed in the pattern rules out "1 meetings".
    EXPECT_TRUE(run.out.contains("1 meeting\n"));
}

TEST_F(ToolTest, ListKeepsItsColumnsInLineWithWideCharacters) {
    // Terminal columns of a line's start: CJK characters take two.
    auto columns = [](const QString& text) {
        int width = 0;
        // toUcs4 gives whole code points, so a surrogate pair counts once. For the fullwidth title
        // below this gives 2 + 2 for the letters and 5 for " plan", 9 columns in all.
        for (const char32_t c : text.toUcs4()) width += (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFF60) ? 2 : 1;
        return width;
    };
    PutMeeting(Meeting("2004030509000910", "Budget"));
    PutMeeting(Meeting("2004030509000911", "\xE4\xBA\x88\xE7\xAE\x97\xE4\xBC\x9A\xE8\xAD\xB0"));  // 4 wide characters
    // 20 wide characters (40 columns) in a 30-column cell: cut, still in line.
    std::string longTitle;
    for (int i = 0; i < 20; ++i) longTitle += "\xE4\xBC\x9A";
    PutMeeting(Meeting("2004030509000912", longTitle));
    PutMeeting(Meeting("2004030509000913", "\xEF\xBC\xA1\xEF\xBC\xA2 plan"));  // fullwidth A B
    const ToolRun run = Tool({"list", dir.path()});
    ASSERT_EQ(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // The heading, four meetings and the closing count.
    ASSERT_EQ(lines.size(), 6) << run.out.toStdString();
    // The heading's own column is the reference, so the test holds even if the column widths
    // change.
    const int venueColumn = columns(lines[0].left(lines[0].indexOf("Venue")));
    for (int i = 1; i <= 4; ++i) {
        const int at = lines[i].indexOf("Room");
        ASSERT_GE(at, 0) << lines[i].toStdString();
        // Measured in terminal columns and not characters: a title of 4 wide characters takes 8
        // columns and needs less padding than its length suggests.
        EXPECT_EQ(columns(lines[i].left(at)), venueColumn) << lines[i].toStdString();
        // Six of these in a row occur only in the long title, as the four-character title has just
        // one. The cut must be marked with an ellipsis.
        if (lines[i].contains(QString::fromUtf8("\xE4\xBC\x9A\xE4\xBC\x9A\xE4\xBC\x9A\xE4\xBC\x9A\xE4\xBC\x9A\xE4\xBC\x9A"))) {
            EXPECT_TRUE(lines[i].contains(QChar(0x2026)));
        }
    }
}

TEST_F(ToolTest, CheckReportsDamagedAndUnsafeFiles) {
    const std::string id = "2004030509000910";
    PutMeeting(Meeting(id, "Sound"));
    const std::string folder = dir.path().toStdString();
    ASSERT_TRUE(WriteTodos(folder, id, {{"Call", High, 0}}));
    // An agenda file without items is sound, so check stays silent about it.
    ASSERT_TRUE(WriteAgenda(folder, id, {}));
    ToolRun run = Tool({"check", dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.isEmpty());

    Put("meeting2004030509010810.mtg", EncodeMeeting(Meeting("2004030509010810", "x")).substr(0, 30));
    // The file name is harmless; it is the id stored inside that would lead out of the folder if
    // it were used to build a path.
    Put("evil.mtg", EncodeMeeting(Meeting("../../x", "x")));
    Put(QString::fromStdString("krx" + id + ".krx"), EncodeStrings({"a", "b"}).substr(0, 7));
    Put(QString::fromStdString("Attendees" + id + ".atn"), "");  // lost even its count
    // A directory with a meeting's extension is passed over: it has no line among the five below.
    QDir(dir.path()).mkdir("folder.mtg");
    // Opening a pipe for reading normally waits for a writer, and none comes here. Check has to
    // recognise the file type and report it instead of waiting.
    ASSERT_EQ(::mkfifo(dir.filePath("pipe.mtg").toLocal8Bit().constData(), 0600), 0);
    run = Tool({"check", dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // The five lines come in order of file name, which is what lets the checks below use fixed
    // positions.
    ASSERT_EQ(lines.size(), 5) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QString::fromStdString("Attendees" + id + ".atn: damaged")));
    EXPECT_TRUE(lines[1].startsWith("evil.mtg: unsafe")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QString::fromStdString("krx" + id + ".krx: damaged")));
    EXPECT_TRUE(lines[3].startsWith("meeting2004030509010810.mtg: damaged"));
    EXPECT_TRUE(lines[4].startsWith("pipe.mtg: not a regular file")) << lines[4].toStdString();
}

// File names are data: a line break or an escape sequence in one stays on
// its report line, escaped.
TEST_F(ToolTest, NamesWithControlCharactersAreEscaped) {
    const std::string cut = EncodeMeeting(Meeting("2004030509010810", "x")).substr(0, 30);
    // Printed raw, this name would put a line of its own into the report, claiming damage to a
    // file that does not exist.
    Put("a\nforged.mtg: damaged meeting file.mtg", cut);
    Put("b\x1b[2J\\.mtg", cut);
    Put(QString::fromUtf8("c\xC2\x9B" "1m.mtg"), cut);  // C1 control character
    ToolRun run = Tool({"check", dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("a\\nforged.mtg: damaged meeting file.mtg: damaged")) << lines[0].toStdString();
    // The backslash in the name is doubled, so an escape made by the tool can be told from the
    // same characters in a real name.
    EXPECT_TRUE(lines[1].startsWith("b\\u001b[2J\\\\.mtg: damaged")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("c\\u009b1m.mtg: damaged")) << lines[2].toStdString();
    EXPECT_FALSE(run.out.contains(QChar(0x1b)));

    run = Tool({"list", dir.path()});
    EXPECT_EQ(run.exitCode, 0);
    // QChar(10) is the line feed: one line for each of the three skipped files. A raw one from the
    // first name would make it four.
    EXPECT_EQ(run.err.count(QChar(10)), 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("skipped a\\nforged.mtg: damaged meeting file.mtg: "));
    EXPECT_FALSE(run.err.contains(QChar(0x1b)));
}

TEST_F(ToolTest, CheckListsStaleTemporaryFiles) {
    PutMeeting(Meeting("2004030509000910", "Sound"));
    // Gets a process id that no longer belongs to a running process. The child leaves through
    // _exit so that it does not run the test program's exit handlers or flush its buffers, and
    // waitpid is needed because an ended child keeps its id until it is collected.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = TemporaryFileName("meeting2004030509000910.mtg", gone, 1);
    const std::string live = TemporaryFileName("meeting2004030509000910.mtg", ::getpid(), 2);  // the test is alive
    Put(QString::fromStdString(stale), "x");
    Put(QString::fromStdString(live), "x");
    const ToolRun run = Tool({"check", dir.path()});
    // A stale temporary file is worth a line but is not damage, so the exit code stays 0.
    EXPECT_EQ(run.exitCode, 0);
    // Comparing the whole output also proves that the file of the live process is not listed.
    EXPECT_EQ(run.out, QString::fromStdString(stale + ": stale temporary file left by an interrupted save\n"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromStdString(stale))));  // listed, not removed
}

TEST_F(ToolTest, UnreadableFolderAndBadArguments) {
    const QString missing = dir.filePath("missing");
    EXPECT_EQ(Tool({"check", missing}).exitCode, 2);
    EXPECT_EQ(Tool({"list", missing}).exitCode, 2);
    // Each list has a wrong number of arguments or an option the command does not take. In "list
    // --json" the option is used up as such, which leaves no folder.
    for (const QStringList& args : {QStringList{}, QStringList{"list"}, QStringList{"list", "--json"},
                                    QStringList{"check"}, QStringList{"check", "a", "b"},
                                    QStringList{"show", dir.path()}, QStringList{"show", "--json", dir.path()},
                                    QStringList{"show", dir.path(), "1", "2"}, QStringList{"list", "--xml", dir.path()},
                                    QStringList{"list", "--xml"}, QStringList{"check", "--json"}}) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("Usage: kestrix-tool")) << args.join(' ').toStdString();
    }
    EXPECT_EQ(Tool({"--help"}).exitCode, 0);
}

TEST_F(ToolTest, BadArgumentsSayWhatWasWrong) {
    // Unlike search, list takes its options only before the folder: "--json" after it is unknown.
    // An option is also judged per command, so check refuses "--json" and show refuses
    // "--by-date".
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{}, "no command given"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"list", "--xml", dir.path()}, "unknown option '--xml'"},
        {{"check", "--json", dir.path()}, "unknown option '--json'"},
        {{"list", dir.path(), "--json"}, "unknown option '--json'"},
        {{"frob", dir.path()}, "unknown command 'frob'"},
        {{"check", "a", "b"}, "'check' takes one folder"},
        {{"list", "--json"}, "'list' takes one folder"},
        {{"list", dir.path(), "--by-date"}, "unknown option '--by-date'"},
        {{"show", "--by-date", dir.path(), "1"}, "unknown option '--by-date'"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        // The reason has to come first, so that it is not lost behind the usage text.
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("kestrix-tool: ") + c.message))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.message;
    }
}

TEST_F(ToolTest, VersionAndHelpGoToStandardOutput) {
    for (const char* option : {"--version", "-v"}) {
        const ToolRun run = Tool({option});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, QStringLiteral("kestrix-tool " KRX_VERSION "\n"));
        EXPECT_TRUE(run.err.isEmpty());
    }
    const ToolRun help = Tool({"--help"});
    EXPECT_TRUE(help.out.startsWith("Usage: kestrix-tool")) << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty());
}

TEST_F(ToolTest, ShowPrintsTheReportRowsAsTheProgramShowsThem) {
    const std::string id = "2004030509000910";
    MeetingRecord r = Meeting(id, "Budget");
    // Three lines of notes instead of two, to show how they are laid out: the first two share a
    // row and the third gets its own.
    r.notes = "one\r\ntwo\r\nthree";
    PutMeeting(r);
    const std::string folder = dir.path().toStdString();
    ASSERT_TRUE(WriteAgenda(folder, id, {{OleDateTime::FromParts(2004, 1, 1, 9, 30, 0), "Opening\twords"}}));
    ASSERT_TRUE(WriteTodos(folder, id, {{"Call supplier", Low, 0}}));

    ToolRun run = Tool({"show", dir.path(), QString::fromStdString(id)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The test main pins en_US, which the tool inherits.
    EXPECT_EQ(run.out, QString::fromUtf8("0\tBudget\n"
                                         "0\tMeeting Id              : R-7\n"
                                         "0\tDate                      : 1/1/04    2:30 PM\n"
                                         "0\tVenue                   : Room \xE2\x80\x9C" "A\xE2\x80\x9D\n"
                                         "0\tPresided By           : Chair\n"
                                         "10\tNotes                    : one / two\n"
                                         "10\tthree\n"
                                         "6\tAttendees\n"
                                         "7\tAgenda\n"
                                         "2\t9:30 AM / Opening words\n"
                                         "8\tMinutes\n"
                                         "9\tTodos\n"
                                         "4\tLow Not Done Call supplier\n"));

    run = Tool({"show", "--json", dir.path(), QString::fromStdString(id)});
    ASSERT_EQ(run.exitCode, 0);
    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(run.out.toUtf8(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    ASSERT_EQ(rows.size(), 13);
    // Row 9 is the agenda item, printed above as "2\t9:30 AM / Opening words". JSON keeps its two
    // lines apart and the tab unchanged.
    EXPECT_EQ(rows[9]["kind"].toInt(), 2);
    EXPECT_EQ(rows[9]["lines"].toArray(), (QJsonArray{"9:30 AM", "Opening\twords"}));
    // The empty second line is kept in JSON, while the text form prints no separator for it.
    EXPECT_EQ(rows[7]["lines"].toArray(), (QJsonArray{"Attendees", ""}));
}

TEST_F(ToolTest, ShowUnknownUnsafeAndDamaged) {
    // Not stored: nothing printed, and says so.
    ToolRun run = Tool({"show", dir.path(), "2004030509000910"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(run.err, "kestrix-tool: no meeting 2004030509000910 in " + dir.path() + "\n");

    // These are refused for their form, before any lookup. The folder is still empty, so an id
    // that passed this check would give 3 and not 2.
    for (const QString& id : {QString("../meeting1"), QString(""), QString("a/b")}) {
        run = Tool({"show", dir.path(), id});
        EXPECT_EQ(run.exitCode, 2) << id.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains("cannot be a meeting id")) << run.err.toStdString();
    }
    EXPECT_EQ(Tool({"show", dir.filePath("missing"), "2004030509000910"}).exitCode, 2);

    const std::string id = "2004030509010810";
    PutMeeting(Meeting(id, "Cut"));
    const std::string minutes = EncodeStrings({"kept", "lost"});
    // Two bytes short, the file loses its second string but still yields the first.
    Put(QString::fromStdString("krx" + id + ".krx"), minutes.substr(0, minutes.size() - 2));
    run = Tool({"show", dir.path(), QString::fromStdString(id)});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 12) << run.out.toStdString();
    EXPECT_EQ(lines[9], "3\tkept");
    EXPECT_TRUE(lines[10].startsWith("11\tDamaged file")) << lines[10].toStdString();
    EXPECT_EQ(lines[11], "9\tTodos");
}

// Item files are named after the trimmed id: a padded id must not show
// another meeting's lists.
TEST_F(ToolTest, APaddedIdNamesNoMeeting) {
    const std::string id = "2004030509000910";
    PutMeeting(Meeting(id, "Budget"));
    ASSERT_TRUE(WriteTodos(dir.path().toStdString(), id, {{"Call supplier", Low, 0}}));
    for (const QString& padded : {QString::fromStdString(id + " "), QString::fromStdString(" " + id)}) {
        for (const QStringList& args :
             {QStringList{"show", dir.path(), padded},
              QStringList{"export", dir.path(), padded, "--format", "html", "-o", dir.filePath("out.html")}}) {
            // The arguments are joined with a bar in the message below, so the padding stays
            // visible when a case fails.
            const ToolRun run = Tool(args);
            EXPECT_EQ(run.exitCode, 3) << args.join('|').toStdString();
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_TRUE(run.err.contains("no meeting")) << run.err.toStdString();
        }
    }
    // A refused export must not leave an output file, not even an empty one.
    EXPECT_FALSE(QFile::exists(dir.filePath("out.html")));
    // The same id without padding works, so the refusals above come from the blank and not from
    // the stored files.
    EXPECT_EQ(Tool({"show", dir.path(), QString::fromStdString(id)}).exitCode, 0);
}

// What the user typed is echoed escaped, like file names: it can neither
// add lines to a message nor reach the terminal as a command.
TEST_F(ToolTest, EchoedArgumentsAreEscaped) {
    const QString esc = QString::fromUtf8("x\x1b[2J\ny");
    const QString c1 = QString::fromUtf8("c\xC2\x9B" "1m");  // a safe id that names no meeting
    const QString folder = dir.path();
    const struct {
        QStringList args;
        const char* shown;
    } cases[] = {
        {{"show", folder, esc}, "x\\u001b[2J\\ny cannot be a meeting id"},
        {{"show", folder, c1}, "no meeting c\\u009b1m in"},
        {{"export", folder, esc, "--format", "pdf", "-o", dir.filePath("a.pdf")}, "x\\u001b[2J\\ny cannot be"},
        {{"export", folder, c1, "--format", "pdf", "-o", dir.filePath("a.pdf")}, "no meeting c\\u009b1m in"},
        {{"export", folder, "1", "--format", esc, "-o", dir.filePath("a.pdf")}, "unknown format 'x\\u001b[2J\\ny'"},
        {{"list", dir.filePath(esc)}, "cannot read " },
        {{"--" + esc}, "unknown option '--x\\u001b[2J\\ny'"},
        {{esc}, "unknown command 'x\\u001b[2J\\ny'"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Tool(c.args);
        // The line of the message (Qt may have said something before it).
        const qsizetype at = run.err.indexOf("kestrix-tool: ");
        // Without a message the line is empty, and the check below fails instead of matching text
        // from elsewhere.
        const QString line = at < 0 ? QString() : run.err.mid(at).section('\n', 0, 0);
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.shown))) << run.err.toStdString();
        // Searches all of standard error, not just the message line. 0x9b is the one-character
        // form of the sequence ESC [, so some terminals act on it as well.
        EXPECT_FALSE(run.err.contains(QChar(0x1b)) || run.err.contains(QChar(0x9b))) << run.err.toStdString();
        // A raw line feed in the argument would leave its last letter, y, at the start of a new
        // line.
        EXPECT_FALSE(run.err.contains("\ny")) << run.err.toStdString();
    }
}

// The user picked the folder that holds the program's "Meeting Files" folder.
TEST_F(ToolTest, AFolderWithoutMeetingsPointsToItsMeetingFilesFolder) {
    // Runs before the subfolder exists, since an empty folder alone must not bring up the hint.
    ToolRun run = Tool({"list", dir.path()});
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();  // an empty folder is just empty

    ASSERT_TRUE(QDir(dir.path()).mkdir("Meeting Files"));
    QFile file(dir.filePath("Meeting Files/meeting2004030509000910.mtg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(EncodeMeeting(Meeting("2004030509000910", "Budget"))));
    // The QFile lives until the end of the test, so without this the bytes could still sit in its
    // buffer when the tool reads the folder.
    file.close();
    for (const QStringList& args : {QStringList{"list", dir.path()}, QStringList{"list", "--json", dir.path()},
                                    QStringList{"check", dir.path()}, QStringList{"show", dir.path(), "2004030509000910"}}) {
        run = Tool(args);
        // The hint goes to standard error, which keeps the JSON on standard output readable for
        // programs.
        EXPECT_TRUE(run.err.contains(dir.path() + " holds no meeting files; they are in its \"Meeting Files\" folder: " +
                                     dir.filePath("Meeting Files")))
            << args.join(' ').toStdString() << ": " << run.err.toStdString();
    }
    // The tool only points to the subfolder and does not switch to it, so the count is still that
    // of the folder given.
    EXPECT_TRUE(Tool({"list", dir.path()}).out.contains("0 meetings"));
    EXPECT_EQ(Tool({"list", dir.filePath("Meeting Files")}).err, "");
}

TEST_F(ToolTest, ListByDate) {
    // Map order is by id bucket; the dates run the other way, one is not valid.
    const struct {
        const char* id;
        OleDateTime date;
    } meetings[] = {
        {"2004030509000910", OleDateTime::FromParts(2005, 3, 1, 9, 0, 0)},
        {"2004030509010810", OleDateTime(0, 1)},
        {"2004030509021910", OleDateTime::FromParts(2004, 7, 1, 16, 0, 0)},
        {"2004030509031910", OleDateTime::FromParts(2004, 7, 1, 8, 30, 0)},
    };
    // The id doubles as the title, so a wrong order is easy to read in a failure.
    for (const auto& m : meetings) {
        MeetingRecord r = Meeting(m.id, m.id);
        r.date = m.date;
        PutMeeting(r);
    }
    // By date and then time: 8:30 comes before 16:00 on the same day in 2004, 2005 follows, and
    // the meeting without a valid date is last, although its stored value of 0 would sort first.
    const QStringList expected{"2004030509031910", "2004030509021910", "2004030509000910", "2004030509010810"};
    // The two options may come in either order.
    for (const QStringList& options : {QStringList{"--json", "--by-date"}, QStringList{"--by-date", "--json"}}) {
        const ToolRun run = Tool(QStringList{"list"} + options + QStringList{dir.path()});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList ids;
        for (const QJsonValue& v : QJsonDocument::fromJson(run.out.toUtf8()).array()) ids << v["id"].toString();
        EXPECT_EQ(ids, expected);
    }
    const QStringList lines = Tool({"list", "--by-date", dir.path()}).out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(lines[i + 1].startsWith(expected[i])) << lines[i + 1].toStdString();
    // Giving the same option twice is refused as a bad command line.
    EXPECT_EQ(Tool({"list", "--by-date", "--by-date", dir.path()}).exitCode, 2);
}

}  // namespace
}  // namespace krx
