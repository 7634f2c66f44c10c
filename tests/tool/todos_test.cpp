// kestrix-tool todos and followup, run on small folders.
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

struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

ToolRun Tool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(KRX_TOOL_PATH), args);
    ToolRun run;
    // A run that takes over 30 seconds, like a crash below, reports -1, so it cannot pass for one
    // of the tool's own exit codes.
    if (!process.waitForFinished(30000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class TodosToolTest : public ::testing::Test {
protected:
    TodosToolTest() : store([this] { return folder; }) {}

    void Put(const std::string& id, OleDateTime date, std::vector<TodoItem> todos) {
        MeetingRecord r;
        r.id = id;
        r.date = date;
        r.title = "Board";
        ASSERT_TRUE(store.CommitMeeting(id, {r, {}, {}, {}, std::move(todos)}));
    }
    std::vector<MeetingFiles> Snapshot() {
        // Loads from disk first, so that meetings added or changed by the tool are part of the
        // comparison.
        store.LoadAll();
        std::vector<MeetingFiles> all;
        store.map().forEach([&](std::string_view key, const MeetingRecord&) { all.push_back(store.SnapshotMeeting(key)); });
        return all;
    }

    QTemporaryDir dir;
    std::string folder = QFile::encodeName(dir.path()).toStdString();
    MeetingStore store;
};

TEST_F(TodosToolTest, TodosByMeetingDateThenFileOrder) {
    // The ids run against the dates on purpose: 910 is in March and 911 in January, so sorting by
    // id would fail the test.
    Put("2004030509000910", OleDateTime::FromParts(2026, 3, 1, 9, 0, 0),
        {{"later\tone", Low, 0}, {"gone", Medium, 1}, {"line\nbreak", High, 0}});
    Put("2004030509000911", OleDateTime::FromParts(2026, 1, 10, 9, 0, 0), {{"first", Medium, 0}, {"odd done", Low, 7}});
    // This date has a status other than 0, and its meeting is listed after the dated ones.
    Put("2004030509000912", OleDateTime(0.0, 2), {{"no date", 1, 0}});

    ToolRun run = Tool({"todos", dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The second column is the position in the file, counted with done items: "line\nbreak" keeps
    // index 2 although item 1 is left out. The third is the priority, where Low prints as 2 and
    // High as 0.
    EXPECT_EQ(run.out,
              "2004030509000911\t0\t1\topen\tfirst\n"
              "2004030509000910\t0\t2\topen\tlater\\tone\n"
              "2004030509000910\t2\t0\topen\tline\\nbreak\n"
              "2004030509000912\t0\t1\topen\tno date\n");

    run = Tool({"todos", "--all", dir.path()});
    ASSERT_EQ(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << run.out.toStdString();
    // Done was stored as 7, and a value other than 0 or 1 still counts as done.
    EXPECT_EQ(lines[1], "2004030509000911\t1\t2\tdone\todd done");
    EXPECT_EQ(lines[3], "2004030509000910\t1\t1\tdone\tgone");

    run = Tool({"todos", "--json", "--all", dir.path()});
    ASSERT_EQ(run.exitCode, 0);
    QJsonParseError error;
    const QJsonArray todos = QJsonDocument::fromJson(run.out.toUtf8(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    ASSERT_EQ(todos.size(), 6);
    const QJsonObject tab = todos[2].toObject();
    // QJsonObject returns its keys sorted, so this checks which keys exist and not the order they
    // were printed in.
    EXPECT_EQ(tab.keys(), (QStringList{"done", "index", "meeting", "priority", "text"}));
    EXPECT_EQ(tab["meeting"].toString(), "2004030509000910");
    EXPECT_EQ(tab["index"].toInt(), 0);
    EXPECT_EQ(tab["priority"].toInt(), 2);
    EXPECT_EQ(tab["done"].toBool(), false);
    // JSON gives back the real tab, where the plain listing shows a backslash and a t.
    EXPECT_EQ(tab["text"].toString(), "later\tone");
    EXPECT_EQ(todos[1]["done"].toBool(), true);

    const QDir empty(dir.filePath("empty"));
    ASSERT_TRUE(QDir().mkpath(empty.path()));
    EXPECT_EQ(Tool({"todos", "--json", empty.path()}).out, "[]\n");
    EXPECT_EQ(Tool({"todos", "--open", dir.path()}).exitCode, 2);
}

TEST_F(TodosToolTest, DamagedTodoFilePrintsWhatCouldBeRead) {
    Put("2004030509000910", OleDateTime::FromParts(2026, 3, 1, 9, 0, 0), {{"kept", Low, 0}, {"cut off", Low, 0}});
    Put("2004030509000911", OleDateTime::FromParts(2026, 3, 2, 9, 0, 0), {{"next meeting", High, 0}});
    const std::string path = ItemFileName(folder, ItemKind::Todos, "2004030509000910");
    std::string bytes;
    ASSERT_TRUE(store.ReadItemFile("2004030509000910", ItemKind::Todos, bytes));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Opening with WriteOnly emptied the file. Writing all but the last two bytes cuts into the
    // second item and leaves the first whole.
    file.write(bytes.data(), static_cast<qint64>(bytes.size() - 2));
    file.close();

    const ToolRun run = Tool({"todos", dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "2004030509000910\t0\t2\topen\tkept\n2004030509000911\t0\t0\topen\tnext meeting\n");
    EXPECT_TRUE(run.err.contains("todo2004030509000910.tdo: damaged")) << run.err.toStdString();
}

TEST_F(TodosToolTest, FollowupAddsTheMeetingAndLeavesTheSource) {
    Put("2004030509000910", OleDateTime::FromParts(2026, 1, 28, 10, 0, 0), {{"open", Low, 0}, {"done", Low, 1}});
    ASSERT_TRUE(store.WriteAgenda("2004030509000910", {{OleDateTime::FromParts(2026, 1, 28, 10, 30, 0), "start"}}));
    const std::vector<MeetingFiles> before = Snapshot();

    const ToolRun run = Tool({"followup", dir.path(), "2004030509000910", "--date", "2026-02-03T15:00"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::string id = run.out.trimmed().toStdString();
    // Standard output is the new id and a line feed, nothing else, so a script can use it
    // directly.
    ASSERT_EQ(run.out, QString::fromStdString(id + "\n"));

    store.LoadAll();
    const MeetingRecord made = store.Lookup(id);
    ASSERT_FALSE(made.isBlank()) << id;
    EXPECT_EQ(made.date, OleDateTime::FromParts(2026, 2, 3, 15, 0, 0));
    EXPECT_EQ(made.title, "Board");
    EXPECT_TRUE(made.notes.starts_with("Follow-up of Board, ")) << made.notes;
    EXPECT_GT(made.notes.size(), std::string("Follow-up of Board, ").size());
    ASSERT_EQ(store.ReadAgenda(id).items.size(), 1u);
    // Agenda times keep their distance from the meeting's start: 10:30 was 30 minutes after 10:00,
    // so with a start at 15:00 it becomes 15:30.
    EXPECT_EQ(store.ReadAgenda(id).items[0].time, OleDateTime::FromParts(2026, 2, 3, 15, 30, 0));
    ASSERT_EQ(store.ReadTodos(id).items.size(), 1u);
    EXPECT_EQ(store.ReadTodos(id).items[0].text, "open");
    // The source is the only meeting in the first snapshot, hence index 0.
    EXPECT_EQ(store.SnapshotMeeting("2004030509000910"), before[0]);
    EXPECT_TRUE(store.InterruptedAdds().empty());
}

TEST_F(TodosToolTest, FollowupRefusalsWriteNothing) {
    Put("2004030509000910", OleDateTime::FromParts(2026, 1, 28, 10, 0, 0), {{"open", Low, 0}});
    const std::vector<MeetingFiles> before = Snapshot();
    // Hidden entries are included, so a leftover temporary file with a leading dot would show up
    // too.
    const QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    struct Case {
        QStringList args;
        int exit;
    };
    // An id that is well formed but not stored gives 3; a bad command line gives 2. The dates fail
    // in turn for a day that does not exist, a blank in place of the T, added seconds and hour 24.
    const Case cases[] = {
        {{"2004030509000999"}, 3},
        {{"2004030509000910", "--date", "2026-02-30T10:00"}, 2},
        {{"2004030509000910", "--date", "2026-02-04 10:00"}, 2},
        {{"2004030509000910", "--date", "2026-02-04T10:00:00"}, 2},
        {{"2004030509000910", "--date", "2026-02-04T24:00"}, 2},
        {{"2004030509000910", "--date"}, 2},
        {{"2004030509000910", "extra"}, 2},
        {{"../x"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = Tool(QStringList{"followup", dir.path()} + c.args);
        EXPECT_EQ(run.exitCode, c.exit) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
    }
    // The names alone would miss a file rewritten in place, so the contents are compared as well.
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace krx
