// kestrix-tool search, run on a small folder with a private cache folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "storage/meetingstore.h"

namespace krx {
namespace {

// Runs kestrix-tool search as a child process and checks its output and exit codes. Put commits
// meetings to a temporary folder through MeetingStore, then Run starts the tool and returns its
// exit code and both output streams in a SearchRun. The runs of one test share a cache folder, so
// a later search meets whatever an earlier one left there.
struct SearchRun {
    int exitCode = -1;
    QString out, err;
};

class SearchToolTest : public ::testing::Test {
protected:
    // The callable reads folder through this. Members are built in declaration order, so dir must
    // come before folder, whose value is taken from it.
    SearchToolTest() : store([this] { return folder; }) {}

    void Put(const std::string& id, OleDateTime date, const std::string& title, std::vector<std::string> minutes = {}) {
        MeetingRecord r;
        r.id = id;
        r.date = date;
        r.title = title;
        MeetingChange change;
        change.record = r;
        if (!minutes.empty()) change.minutes = minutes;
        ASSERT_TRUE(store.CommitMeeting(id, change));
    }

    SearchRun Run(const QStringList& args) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KRX_TOOL_PATH), QStringList{QStringLiteral("search")} + args);
        SearchRun run;
        // On a timeout exitCode stays -1, which no test here accepts, and QProcess kills the child
        // when it is destroyed.
        if (!process.waitForFinished(30000)) return run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir dir, cache;
    std::string folder = QFile::encodeName(dir.path()).toStdString();
    MeetingStore store;
};

TEST_F(SearchToolTest, ListsMatchesNewestFirstWithTheirFields) {
    Put("2024010109000010", OleDateTime::FromParts(2024, 1, 1, 9, 0, 0), "Budget\tdraft", {"no budget yet"});
    Put("2025020314300010", OleDateTime::FromParts(2025, 2, 3, 14, 30, 0), "Caf\xC3\xA9 budget");
    Put("2023010109000010", OleDateTime::FromParts(2023, 1, 1, 9, 0, 0), "Picnic");

    SearchRun run = Run({dir.path(), QStringLiteral("BUD")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // BUD finds budget, so case is ignored and the start of a word is enough. The tab inside the
    // older title is printed as a backslash and a t, which keeps every hit at four tab-separated
    // columns.
    EXPECT_EQ(run.out, QStringLiteral("2025020314300010\t2025-02-03 14:30\tCaf\u00e9 budget\ttitle\n"
                                      "2024010109000010\t2024-01-01 09:00\tBudget\\tdraft\ttitle,minutes\n"));

    run = Run({QStringLiteral("--json"), dir.path(), QStringLiteral("cafe")});
    EXPECT_EQ(run.exitCode, 0);
    const QJsonArray array = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(array.size(), 1);
    const QJsonObject hit = array[0].toObject();
    EXPECT_EQ(hit["id"].toString(), "2025020314300010");
    EXPECT_EQ(hit["date"].toString(), "2025-02-03 14:30");
    EXPECT_EQ(hit["title"].toString(), QStringLiteral("Caf\u00e9 budget"));
    EXPECT_EQ(hit["fields"].toArray(), QJsonArray({"title"}));

    // One argument with a blank is a phrase; syntax characters are text.
    EXPECT_EQ(Run({dir.path(), QStringLiteral("budget yet")}).out.count('\n'), 1);
    // The minutes hold "no budget yet", so the phrase matches there in that order and not
    // reversed.
    EXPECT_EQ(Run({dir.path(), QStringLiteral("yet budget")}).out, QString());
    // Finding nothing is a success with an empty array. --json still works as an option after the
    // words, while -budget is not refused as one.
    run = Run({dir.path(), QStringLiteral("-budget"), QStringLiteral("NEAR("), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("[]\n"));

    // A change made since the last search is found.
    Put("2023010109000010", OleDateTime::FromParts(2023, 1, 1, 9, 0, 0), "Budget picnic");
    EXPECT_EQ(Run({dir.path(), QStringLiteral("picnic")}).out,
              QStringLiteral("2023010109000010\t2023-01-01 09:00\tBudget picnic\ttitle\n"));
}

TEST_F(SearchToolTest, RefusesABadCommandLineOrFolder) {
    EXPECT_EQ(Run({dir.path()}).exitCode, 2);
    EXPECT_EQ(Run({}).exitCode, 2);
    EXPECT_EQ(Run({QStringLiteral("--json"), dir.path()}).exitCode, 2);
    const SearchRun missing = Run({dir.path() + "/nowhere", QStringLiteral("x")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("cannot read")) << missing.err.toStdString();
    // No match gives 0, unlike the missing words and the unreadable folder above, which give 2.
    EXPECT_EQ(Run({dir.path(), QStringLiteral("nothing")}).exitCode, 0);
}

}  // namespace
}  // namespace krx
