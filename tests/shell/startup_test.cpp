/*
 * Checks how the working directory is chosen, both through CheckWorkingDirectory at start-up and
 * in CPreferencesDlg itself. The dialogs are real, but what would wait for a user is scripted by
 * ShellTest: dialogExec stands in for the modal loop, script.browse for the folder browser, and
 * messages collects the texts shown. CheckWorkingDirectory writes the folder to its argument and
 * returns false when the user gives up. A chosen folder normally gets a "Meeting Files" folder
 * inside it, and several tests pin down when it is used as it stands.
 */
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "controls/picturebutton.h"

#include "shell/helpwindow.h"
#include "shell/startup.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

// Adds a record of how the preferences dialog was opened to the scripted answers of ShellTest. An
// empty openedMode after a run means that the dialog was not opened.
class StartupTest : public ShellTest {
protected:
    // Scripts the preferences dialog: records how it was opened, browses to
    // `browseTo` (if any) and presses OK or Cancel.
    void ScriptDialog(const QString& browseTo, bool ok) {
        // The folder is captured by value because the script runs later, when ScriptDialog has
        // already returned.
        script.browse = [browseTo] { return browseTo; };
        dialogExec = [this, browseTo, ok](QDialog& d) {
            auto& dlg = static_cast<CPreferencesDlg&>(d);
            // Mode, text and message count are noted before Browse, which can change the text and
            // add messages of its own.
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
    // The junk value shows that a cancelled start empties the caller's string and does not just
    // leave it alone.
    std::string wd = "junk";
    EXPECT_FALSE(CheckWorkingDirectory(wd));
    EXPECT_EQ(wd, "");
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(openedMode.size(), 1u);
    EXPECT_EQ(openedMode[0], 0);
    EXPECT_EQ(openedText[0], "");
}

TEST_F(StartupTest, FirstStartOkWithoutAFolderSaysOneIsNeededAndStaysOpen) {
    // Starting at -1 tells a dialog that never ran from one that ran and did not finish, which
    // gives 0.
    int finished = -1;
    dialogExec = [&](QDialog& d) {
        auto& dlg = static_cast<CPreferencesDlg&>(d);
        QSignalSpy done(&dlg, &QDialog::finished);
        dlg.PressOk();  // the OK picture
        QTest::keyClick(&dlg, Qt::Key_Return);  // Enter in the field
        // The count is taken before PressCancel, because cancelling finishes the dialog too. The
        // two attempts, by picture and by Enter, account for the two messages expected below.
        finished = done.count();
        dlg.PressCancel();
        return dlg.result();
    };
    std::string wd;
    EXPECT_FALSE(CheckWorkingDirectory(wd));
    EXPECT_EQ(finished, 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].contains("needs a folder")) << messages[0].toStdString();
}

TEST_F(StartupTest, F1InTheFirstStartDialogOpensItsPage) {
    QString shown;
    dialogExec = [&](QDialog& d) {
        auto& dlg = static_cast<CPreferencesDlg&>(d);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        // The key goes to the widget with the focus, as a real one would, or to the dialog when
        // nothing has it. The page is noted while the dialog is still open.
        QTest::keyClick(dlg.focusWidget() ? dlg.focusWidget() : &dlg, Qt::Key_F1);
        if (CHelpWindow* help = CHelpWindow::instance(); help && help->isVisible()) shown = help->currentPage();
        dlg.PressCancel();
        return dlg.result();
    };
    std::string wd;
    EXPECT_FALSE(CheckWorkingDirectory(wd));
    EXPECT_EQ(shown, "first-start.html");
    // Removes the help window so that a later test does not find it; deleting null does nothing.
    delete CHelpWindow::instance();
}

// One meeting file in the chosen folder is enough for it to be taken as it is: nothing is appended
// to the path and no "Meeting Files" folder is made in it.
TEST_F(StartupTest, AFolderThatHoldsMeetingFilesIsUsedAsItIs) {
    Put("2004010109000010", "Budget");
    ScriptDialog(dir.path(), true);
    std::string wd;
    ASSERT_TRUE(CheckWorkingDirectory(wd));
    EXPECT_EQ(wd, workingDirectory);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/Meeting Files"));
}

TEST_F(StartupTest, ChoosingAFolderAppendsAndCreatesMeetingFiles) {
    ScriptDialog(dir.path(), true);
    std::string wd;
    ASSERT_TRUE(CheckWorkingDirectory(wd));
    EXPECT_EQ(wd, workingDirectory + "/Meeting Files");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(wd)).isDir());
    // Stored at once: a program killed before its exit does not ask again.
    EXPECT_EQ(ReadWorkingDirectory(), wd);
}

// The name alone does not make a folder the meeting folder. This one is empty and no folder is in
// use yet, so it gets a "Meeting Files" inside it like any other.
TEST_F(StartupTest, FolderNamedMeetingFilesGetsAnotherOne) {
    QDir(dir.path()).mkdir("Meeting Files");
    ScriptDialog(dir.path() + "/Meeting Files", true);
    std::string wd;
    ASSERT_TRUE(CheckWorkingDirectory(wd));
    EXPECT_EQ(wd, workingDirectory + "/Meeting Files/Meeting Files");
}

TEST_F(StartupTest, StoredFolderIsUsedWithoutAnyDialog) {
    OpenUserSettings()->setValue("Directory/Path", dir.path());
    // The script would cancel, so a dialog opened by mistake would show twice: as a false result
    // and as an entry in openedMode.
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
    // One message already counted when the dialog opened proves the order: first the notice, then
    // the question.
    EXPECT_EQ(messagesBeforeDialog, 1u);
    EXPECT_EQ(openedMode.size(), 1u);
}

class PreferencesTest : public ShellTest {};

// The field keeps showing the folder the user picked, while the folder that will be used is the
// one below it. Code that needs the result must ask ResultingWorkingDirectory and not read the
// field.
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
    // The variable is captured by reference so that the same dialog can be given a good folder
    // first and a missing one afterwards.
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
    // An empty string is the browser's way of saying cancelled. Unlike a folder that does not
    // exist, it brings no message and leaves field and pending folder as they were.
    script.browse = [] { return QString(); };
    CPreferencesDlg dlg(CPreferencesDlg::StartUp, "");
    EXPECT_EQ(dlg.stateText(), "Select Working Directory");
    dlg.Browse();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dlg.directoryText(), "");
    EXPECT_EQ(dlg.pendingWorkingDirectory(), "");
}

// Three outcomes are covered: a folder that holds meeting files is used itself, the folder in use
// or its parent leads back to the folder in use, and another folder gets "Meeting Files" appended.
// Paths are tidied before they are compared, so "kept/./Meeting Files/" matches. The folder x in
// the last case is never created, so that match cannot depend on its being there.
TEST_F(PreferencesTest, WhichFolderTheMeetingsGoToFollowsWhatTheChosenFolderHolds) {
    const QString root = dir.path();
    QDir(root).mkpath("plain");
    QDir(root).mkpath("kept/Meeting Files");
    QDir(root).mkpath("full");
    QFile file(root + "/full/meeting2004010109000010.mtg");
    // The file stays empty: its presence under a meeting file's name is enough for the folder to
    // count as one with meetings.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::string r = root.toStdString();
    const std::string current = r + "/kept/Meeting Files";
    struct Case { std::string chosen, expected; };
    for (const Case& c : {Case{r + "/plain", r + "/plain/Meeting Files"},
                          {r + "/full", r + "/full"},
                          {r + "/full/", r + "/full"},
                          // The folder in use, also written another way, or its parent.
                          {current, current},
                          {r + "/kept/./Meeting Files/", current},
                          {r + "/kept", current},
                          {r + "/kept/Meeting Files/x/..", current}}) {
        EXPECT_EQ(WorkingDirectoryFor(c.chosen, current), c.expected) << c.chosen;
    }
    // At start-up nothing is in use yet.
    EXPECT_EQ(WorkingDirectoryFor(r + "/kept/Meeting Files", ""), r + "/kept/Meeting Files/Meeting Files");
}

TEST_F(PreferencesTest, TheDialogSaysWhereTheMeetingsWillBeKeptBeforeOk) {
    const std::string wd = workingDirectory + "/Meeting Files";
    QDir(dir.path()).mkdir("Meeting Files");
    QString next;
    script.browse = [&next] { return next; };
    CPreferencesDlg dlg(CPreferencesDlg::FromCommand, wd);
    auto* label = dlg.findChild<QLabel*>("keptIn");
    EXPECT_EQ(dlg.keptInText(), "Your meetings are kept in:\n" + QString::fromStdString(wd));
    // isHidden() is asked because the dialog is never shown: isVisible() would be false for all
    // its children, while isHidden() tells whether the label itself was hidden.
    EXPECT_FALSE(label->isHidden());
    // Browsing to the folder in use (here its parent): still where it was.
    next = dir.path();
    dlg.Browse();
    EXPECT_EQ(dlg.keptInText(), "Your meetings are kept in:\n" + QString::fromStdString(wd));
    // Another folder: its "Meeting Files", made on OK.
    QTemporaryDir other;
    next = other.path();
    dlg.Browse();
    EXPECT_EQ(dlg.keptInText(), "Your meetings will be kept in: (a new folder)\n" + other.path() + "/Meeting Files");
    EXPECT_TRUE(label->text().startsWith("Your meetings will be kept in:"));
    // A failed browse empties the field: OK then keeps the folder in use.
    next = other.path() + "/gone";
    dlg.Browse();
    EXPECT_EQ(dlg.keptInText(), "Your meetings are kept in:\n" + QString::fromStdString(wd));

    // At start-up the background's note explains until a folder is chosen.
    CPreferencesDlg first(CPreferencesDlg::StartUp, "");
    EXPECT_TRUE(first.findChild<QLabel*>("keptIn")->isHidden());
    next = other.path();
    first.Browse();
    EXPECT_FALSE(first.findChild<QLabel*>("keptIn")->isHidden());
}

// The parent is offered only when it exists. For "/no/such/place/Meeting Files" there is none, so
// the browser starts at home, as it does when no folder is in use.
TEST_F(PreferencesTest, TheBrowserOpensOnTheParentOfTheFolderInUseOrAtHome) {
    QDir(dir.path()).mkdir("Meeting Files");
    EXPECT_EQ(CPreferencesDlg(CPreferencesDlg::FromCommand, workingDirectory + "/Meeting Files").browseStart(), dir.path());
    EXPECT_EQ(CPreferencesDlg(CPreferencesDlg::StartUp, "").browseStart(), QDir::homePath());
    EXPECT_EQ(CPreferencesDlg(CPreferencesDlg::FromCommand, "/no/such/place/Meeting Files").browseStart(), QDir::homePath());
}

TEST_F(PreferencesTest, TabReachesEveryButtonAndTheFolderPictureBrowses) {
    int browsed = 0;
    script.browse = [&] {
        // Counts the calls and answers as a cancelled browser, so the dialog stays unchanged
        // between the presses.
        ++browsed;
        return QString();
    };
    CPreferencesDlg dlg(CPreferencesDlg::FromCommand, workingDirectory);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // There is no focus widget to send keys to until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QStringList order;
    // The first round notes where the focus starts, without a Tab, and the other eleven press it
    // once each. Eleven different widgets followed by "browse" again show that the chain closes,
    // and leave the focus on Browse for the Space key below.
    for (int i = 0; i < 12; ++i) {
        if (i > 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("-"));
    }
    // (The interval's minutes take the keyboard only once its box is ticked.)
    EXPECT_EQ(order, (QStringList{"browse", "reminderMinutes", "syncUrl", "syncUser", "syncPassword", "testConnection",
                                  "syncEvery", "ok", "cancel", "directory", "help", "browse"}));
    // Space on the focused Browse picture presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(browsed, 1);
    // The folder picture beside the field is a Browse button too.
    auto* folder = dlg.findChild<PictureButton*>("folder");
    QTest::mouseClick(folder, Qt::LeftButton);
    EXPECT_EQ(browsed, 2);
    // The field is read-only and keeps its white background.
    auto* field = dlg.findChild<QLineEdit*>("directory");
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(255, 255, 255));
    // Enter on the focused OK picture confirms.
    dlg.findChild<PictureButton*>("ok")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The picture is saved only when the environment variable names a folder.
    if (std::getenv("KRX_SNAPSHOT_DIR")) dlg.grab().save(QString(std::getenv("KRX_SNAPSHOT_DIR")) + "/preferences.png");
}

// Plain joining with a slash would turn "/data/" into "/data//Meeting Files" and the root into
// "//Meeting Files", so a separator already at the end must not be doubled.
TEST(MeetingFilesFolder, NeverEndsWithASeparator) {
    EXPECT_EQ(MeetingFilesFolder("/data"), "/data/Meeting Files");
    EXPECT_EQ(MeetingFilesFolder("/data/"), "/data/Meeting Files");
    EXPECT_EQ(MeetingFilesFolder("/"), "/Meeting Files");
}

}  // namespace
}  // namespace krx::test
