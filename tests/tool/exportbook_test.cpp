// kestrix-tool export DIR --from --to: the book form's command line, exit
// statuses and the files it leaves (or does not).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "storage/itemfiles.h"
#include "storage/meetingstore.h"

namespace krx {
namespace {

// An exitCode of -1 means the tool gave no status of its own, so it cannot be mistaken for the 0
// to 3 the tests expect. Standard output stays as raw bytes, while standard error is decoded for
// searching.
struct BookRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

BookRun RunTool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(KRX_TOOL_PATH), args);
    BookRun run;
    // After 60 seconds the untouched defaults go back, so a hung tool fails the status check
    // instead of blocking the suite.
    if (!process.waitForFinished(60000)) return run;
    // QProcess::exitCode() is only meaningful after a normal exit, so a crash is mapped to -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class ExportBookTool : public ::testing::Test {
protected:
    // The ids sort against the dates: the one ending in 10 falls on the 9th and is stored first,
    // the one ending in 20 on the 3rd. A book ordered by id or by storing order would therefore
    // put the 9th before the 3rd and fail the order test.
    void SetUp() override {
        MeetingStore store([this] { return dir.path().toStdString(); });
        for (auto [id, day] : {std::pair{"2004010109000010", 9}, std::pair{"2004010109000020", 3}}) {
            MeetingRecord r;
            r.id = id;
            r.title = std::string("Meeting on the ") + std::to_string(day);
            r.date = OleDateTime::FromParts(2004, 1, day, 10, 0, 0);
            ASSERT_TRUE(store.ModifyMeeting(r).ok);
        }
    }
    // The list is returned by value, so a test can append further options to it with <<.
    QStringList Book(const QString& from, const QString& to, const QString& format, const QString& target) {
        return {"export", dir.path(), "--from", from, "--to", to, "--format", format, "-o", target};
    }
    QTemporaryDir dir, out;
};

TEST_F(ExportBookTool, ExitStatusesAndNoFileUnlessWritten) {
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;  // part of what standard error says
    };
    // The cases share this path and none may create it, so the check after each run would also
    // notice a file left by an earlier one.
    const QString file = out.filePath("book.md");
    // Status 2 goes with a command line that is refused, such as January 32 or a missing '--to'.
    // Status 3 goes with a well-formed request that yields no book: February holds no meeting, or
    // the target folder does not exist.
    const std::vector<Case> cases = {
        {Book("2004-02-01", "2004-02-29", "md", file), 3, "no meeting from 2004-02-01 to 2004-02-29"},
        {Book("2004-01-32", "2004-02-01", "md", file), 2, "'--from' takes a date as YYYY-MM-DD"},
        {Book("2004-01-10", "2004-01-01", "md", file), 2, "'--to' must not come before '--from'"},
        {Book("2004-01-01", "2004-01-31", "docx", file), 2, "unknown format 'docx'"},
        {Book("2004-01-01", "2004-01-31", "md", file) << "--sections" << "agenda,bogus", 2, "'--sections' takes"},
        {{"export", dir.path(), "--from", "2004-01-01", "--format", "md", "-o", file}, 2, "Usage:"},
        {{"export", dir.path(), "2004010109000010", "--pdfa", "--format", "pdf", "-o", file}, 2, "Usage:"},
        {Book("2004-01-01", "2004-01-31", "md", out.filePath("no/such/folder.md")), 3, "cannot write"},
    };
    for (const Case& c : cases) {
        const BookRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(file)) << c.args.join(' ').toStdString();
    }
}

TEST_F(ExportBookTool, WritesTheBookInDateOrderToAFileOrStandardOutput) {
    const BookRun toFile = RunTool(Book("2004-01-01", "2004-01-31", "md", out.filePath("book.md")) << "--sections"
                                                                                                  << "todos");
    EXPECT_EQ(toFile.exitCode, 0) << toFile.err.toStdString();
    QFile written(out.filePath("book.md"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray md = written.readAll();
    EXPECT_LT(md.indexOf("## Meeting on the 3"), md.indexOf("## Meeting on the 9"));
    EXPECT_TRUE(md.contains("### Todos"));
    EXPECT_FALSE(md.contains("### Attendees"));

    // Both ends of the range count: from the 9th to the 9th still finds that day's meeting and
    // leaves out the 3rd, hence one VEVENT. The target "-" selects standard output.
    const BookRun toStdout = RunTool(Book("2004-01-09", "2004-01-09", "ics", "-"));
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err.toStdString();
    EXPECT_EQ(toStdout.out.count("BEGIN:VEVENT"), 1);
    EXPECT_TRUE(toStdout.out.contains("SUMMARY:Meeting on the 9"));

    // The one-meeting form is still there.
    EXPECT_EQ(RunTool({"export", dir.path(), "2004010109000010", "--format", "html", "-o", out.filePath("one.html")}).exitCode, 0);
}

TEST_F(ExportBookTool, DamagedItemFileIsSaidAndTheBookWritten) {
    // An attendee file that lost even its count.
    QFile f(QString::fromStdString(ItemFileName(dir.path().toStdString(), ItemKind::Attendees, "2004010109000010")));
    // Opening for writing alone truncates, so closing straight away leaves a file of zero bytes.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const BookRun run = RunTool(Book("2004-01-01", "2004-01-31", "html", out.filePath("b.html")));
    // Status 1 means the book was written although something was wrong with the data, unlike 2 and
    // 3, which come without a file.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(out.filePath("b.html")));
}

}  // namespace
}  // namespace krx
