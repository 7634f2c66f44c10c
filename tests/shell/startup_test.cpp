#include <QFileInfo>
#include <QLineEdit>

#include "shell/startup.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

class StartupTest : public ShellTest {
protected:
    // Scripts the preferences dialog: records how it was opened, browses to
    // `browseTo` (if any) and presses OK or Cancel.
    void ScriptDialog(const QString& browseTo, bool ok) {
        script.browse = [browseTo] { return browseTo; };
        dialogExec = [this, browseTo, ok](QDialog& d) {
            auto& dlg = static_cast<CPreferencesDlg&>(d);
            openedMode.push_back(dlg.preferencesMode());
            openedText.push_back(dlg.directoryText());
            messagesBeforeDialog = messages.size();
            if (!browseTo.isEmpty()) dlg.Browse();
            if (ok) dlg.PressOk();
            else dlg.PressCancel();
            return dlg.result();
        };
    }
    std::vector<int> openedMode;
    std::vector<std::string> openedText;
    std::size_t messagesBeforeDialog = 0;
};

TEST_F(StartupTest, FirstStartAsksWithoutMessageAndCancelEndsTheProgram) {
    ScriptDialog(QString(), false);
    std::string wd = "junk";
    EXPECT_FALSE(CheckWorkingDirectory(wd));
    EXPECT_EQ(wd, "");
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(openedMode.size(), 1u);
    EXPECT_EQ(openedMode[0], 0);
    EXPECT_EQ(openedText[0], "");
}

TEST_F(StartupTest, FirstStartOkWithoutBrowsingEndsAsCancel) {
    ScriptDialog(QString(), true);
    std::string wd;
    EXPECT_FALSE(CheckWorkingDirectory(wd));
}

TEST_F(StartupTest, ChoosingAFolderAppendsAndCreatesMeetingFiles) {
    ScriptDialog(dir.path(), true);
    std::string wd;
    ASSERT_TRUE(CheckWorkingDirectory(wd));
    EXPECT_EQ(wd, workingDirectory + "/Meeting Files");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(wd)).isDir());
    // Stored only at exit.
    EXPECT_EQ(ReadWorkingDirectory(), "");
}

TEST_F(StartupTest, FolderNamedMeetingFilesGetsAnotherOne) {
    QDir(dir.path()).mkdir("Meeting Files");
    ScriptDialog(dir.path() + "/Meeting Files", true);
    std::string wd;
    ASSERT_TRUE(CheckWorkingDirectory(wd));
    EXPECT_EQ(wd, workingDirectory + "/Meeting Files/Meeting Files");
}

TEST_F(StartupTest, StoredFolderIsUsedWithoutAnyDialog) {
    OpenUserSettings()->setValue("Directory/Path", dir.path());
    ScriptDialog(QString(), false);
    std::string wd;
    ASSERT_TRUE(CheckWorkingDirectory(wd));
    EXPECT_EQ(wd, workingDirectory);
    EXPECT_TRUE(openedMode.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(StartupTest, VanishedFolderShowsMessageFirstThenAsks) {
    OpenUserSettings()->setValue("Directory/Path", dir.path() + "/gone");
    ScriptDialog(QString(), false);
    std::string wd;
    EXPECT_FALSE(CheckWorkingDirectory(wd));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], KrxString(str::kDirectoryMoved));
    EXPECT_EQ(messagesBeforeDialog, 1u);
    EXPECT_EQ(openedMode.size(), 1u);
}

class PreferencesTest : public ShellTest {};

TEST_F(PreferencesTest, BrowseShowsChosenFolderButProposesItsMeetingFiles) {
    script.browse = [this] { return dir.path(); };
    CPreferencesDlg dlg(CPreferencesDlg::FromCommand, "/old");
    EXPECT_EQ(dlg.stateText(), "Current Working Directory");
    dlg.Browse();
    EXPECT_EQ(dlg.findChild<QLineEdit*>("directory")->text(), dir.path());
    EXPECT_EQ(dlg.stateText(), "Selected Working Directory");
    dlg.PressOk();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.ResultingWorkingDirectory("/old"), workingDirectory + "/Meeting Files");
}

TEST_F(PreferencesTest, OkWithoutBrowsingKeepsTheCurrentFolder) {
    CPreferencesDlg dlg(CPreferencesDlg::FromCommand, "/old");
    dlg.PressOk();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.ResultingWorkingDirectory("/old"), "/old");
}

TEST_F(PreferencesTest, FailedBrowseEmptiesTheFieldAndOkEndsAsCancel) {
    QString next = dir.path();
    script.browse = [&next] { return next; };
    CPreferencesDlg dlg(CPreferencesDlg::FromCommand, "/old");
    EXPECT_EQ(dlg.stateText(), "Current Working Directory");
    dlg.Browse();
    next = dir.path() + "/does-not-exist";
    dlg.Browse();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], KrxString(str::kDirectoryInvalid));
    EXPECT_TRUE(dlg.findChild<QLineEdit*>("directory")->text().isEmpty());
    // The earlier pending folder stays pending, but OK with an empty field cancels.
    EXPECT_EQ(dlg.pendingWorkingDirectory(), workingDirectory + "/Meeting Files");
    dlg.PressOk();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(PreferencesTest, CancelledBrowserChangesNothing) {
    script.browse = [] { return QString(); };
    CPreferencesDlg dlg(CPreferencesDlg::StartUp, "");
    EXPECT_EQ(dlg.stateText(), "Select Working Directory");
    dlg.Browse();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dlg.directoryText(), "");
    EXPECT_EQ(dlg.pendingWorkingDirectory(), "");
}

TEST(MeetingFilesFolder, NeverEndsWithASeparator) {
    EXPECT_EQ(MeetingFilesFolder("/data"), "/data/Meeting Files");
    EXPECT_EQ(MeetingFilesFolder("/data/"), "/data/Meeting Files");
    EXPECT_EQ(MeetingFilesFolder("/"), "/Meeting Files");
}

}  // namespace
}  // namespace krx::test
