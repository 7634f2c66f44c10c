// kestrix-tool import: the lines and exit statuses, our own export coming
// back into another folder, and what it refuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "storage/itemfiles.h"
#include "storage/meetingstore.h"

namespace krx {
namespace {

// As long as exitCode is -1 the tool has not ended normally, whether it failed to finish in time
// or crashed. Both streams are kept as text because the tests split and compare them as strings.
struct ToolResult {
    int exitCode = -1;
    QString out, err;
};

ToolResult Tool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(KRX_TOOL_PATH), args);
    ToolResult run;
    if (!process.waitForFinished(60000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class ImportTest : public ::testing::Test {
protected:
    // Without the Text flag the bytes go out unchanged, so the \r\n line ends reach the tool as
    // given. The QFile closes when the function returns, so the content is on disk before the
    // caller passes the path on.
    QString Write(const char* name, const std::string& text) {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The tool imports into dir. The files folder holds what it reads, and in the round trip it is
    // also the meeting folder exported from.
    QTemporaryDir dir, files;
};

// The calendar is left open on purpose: each user appends END:VCALENDAR, with or without further
// components before it.
const std::string kTwoEvents =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//EN\r\n"
    "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20240301T083000\r\nSUMMARY:One\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20240302T083000\r\nSUMMARY:Two\r\nEND:VEVENT\r\n";

TEST_F(ImportTest, LinesJsonAndExitStatuses) {
    const QString good = Write("good.ics", kTwoEvents + "END:VCALENDAR\r\n");
    const ToolResult added = Tool({"import", dir.path(), good});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QStringList lines = added.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("added\t")) << lines[0].toStdString();
    // "added" and the tab make 6 characters and the id 16, so the line is 22 long with nothing
    // after the id.
    EXPECT_EQ(lines[0].size(), 6 + 16);

    // The UIDs a and b are already in the folder from the first import, so these events count as
    // updated. The VTODO stands outside any event and is skipped, which turns the status into 1
    // although the rest went through.
    const QString partly = Write("partly.ics", kTwoEvents + "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Lost\r\nEND:VTODO\r\n"
                                                             "END:VCALENDAR\r\n");
    const ToolResult json = Tool({"import", "--json", dir.path(), partly});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(o["added"].toInt(), 0);
    EXPECT_EQ(o["updated"].toInt(), 2);
    EXPECT_EQ(o["skipped"].toInt(), 1);
    const QJsonArray meetings = o["meetings"].toArray();
    ASSERT_EQ(meetings.size(), 3);
    // Cutting 6 characters off the first run's line leaves the bare id, which shows that the
    // update kept the meeting's id instead of giving it a new one.
    EXPECT_EQ(meetings[0]["id"].toString(), lines[0].mid(6));
    EXPECT_EQ(meetings[2]["result"].toString(), "skipped");
    EXPECT_TRUE(meetings[2]["reason"].toString().contains("belongs to no event"));

    struct Case {
        const char* name;
        QStringList args;
        const char* err;
    };
    const QString text = Write("notes.ics", "Just some notes\n");
    // A refusal means status 2 and nothing on standard output, so a script reading the result
    // lines sees none.
    for (const Case& c : {Case{"not iCalendar", {"import", dir.path(), text}, "not an iCalendar file"},
                          Case{"no such file", {"import", dir.path(), files.filePath("none.ics")}, "cannot read"},
                          Case{"no such folder", {"import", dir.filePath("none"), good}, ""},
                          Case{"no file given", {"import", dir.path()}, "'import' takes"},
                          Case{"unknown option", {"import", dir.path(), good, "--all"}, "'import' takes"}}) {
        const ToolResult run = Tool(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_TRUE(run.err.contains(c.err)) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, "") << c.name;
    }
    // Two meeting files after all the runs: the second import wrote over the first one's meetings,
    // and neither the skipped VTODO nor the refused calls added another.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.mtg"}).size(), 2);
}

TEST_F(ImportTest, AnExportedMeetingArrivesInAnotherFolderAsTheSameFiles) {
    const std::string id = "2004010114300010";
    MeetingStore store([&] { return files.path().toStdString(); });
    MeetingRecord r;
    r.id = id;
    r.date = OleDateTime::FromParts(2004, 1, 1, 14, 30, 0);
    // The title carries what iCalendar text has to escape, namely a semicolon, a comma and a
    // backslash, plus a two-byte UTF-8 letter. The line break in the notes and the quotes and
    // comma in an attendee's name test the same path.
    r.title = "Caf\xC3\xA9; review, \\ all";
    r.notes = "one\r\ntwo";
    ASSERT_TRUE(store.ModifyMeeting(r).ok);
    ASSERT_TRUE(store.WriteAttendees(id, {"Ana", "Bo \"B\", Jr."}).ok);
    ASSERT_TRUE(store.WriteTodos(id, {{"Send", Low, 1}}).ok);
    const QString ics = files.filePath("m.ics");
    ASSERT_EQ(Tool({"export", files.path(), QString::fromStdString(id), "--format", "ics", "-o", ics}).exitCode, 0);

    const ToolResult run = Tool({"import", dir.path(), ics});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The id must survive the trip through the .ics file, since the file names compared below are
    // built from it.
    EXPECT_EQ(run.out, "added\t" + QString::fromStdString(id) + "\n");
    // The comparison is byte for byte, so any change in escaping, line ends, priority or date
    // shows up in one of the three files.
    for (const QString& name : {"meeting" + QString::fromStdString(id) + ".mtg",
                                "Attendees" + QString::fromStdString(id) + ".atn",
                                "todo" + QString::fromStdString(id) + ".tdo"})
        EXPECT_EQ(Read(dir.filePath(name)), Read(files.filePath(name))) << name.toStdString();
    // Importing the same file again finds the meeting by now present and reports it as updated
    // under the same id, not as a second one.
    EXPECT_EQ(Tool({"import", dir.path(), ics}).out, "updated\t" + QString::fromStdString(id) + "\n");
}

}  // namespace
}  // namespace krx
