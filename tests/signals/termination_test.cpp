// Signals change the whole process, so these tests have a program of their own.
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/termination.h"
#include "storage/archive.h"

namespace krx {
namespace {

// Runs a dialog the way start-up does (its own loop, no main loop yet),
// raising SIGTERM once it waits; gives up after a few seconds.
int RunDialogRaising(bool raiseSignal, bool* timedOut) {
    QDialog dialog;
    if (raiseSignal) QTimer::singleShot(20, [] { ::raise(SIGTERM); });
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, &dialog, [&] {
        *timedOut = true;
        dialog.done(42);
    });
    fallback.start(5000);
    return dialog.exec();
}

TEST(Termination, EverySignalEndsTheDialogsOfStartUp) {
    QuitOnTerminationSignals();
    bool timedOut = false;
    EXPECT_EQ(RunDialogRaising(true, &timedOut), QDialog::Rejected);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(TerminationRequested());
    EXPECT_EQ(TerminationSignalsHandled(), 1);

    // A dialog that opens afterwards (the next step of start-up) closes at once.
    EXPECT_EQ(RunDialogRaising(false, &timedOut), QDialog::Rejected);
    EXPECT_FALSE(timedOut);

    // A second signal is handled too, not swallowed.
    ::raise(SIGTERM);
    QElapsedTimer waited;
    waited.start();
    while (TerminationSignalsHandled() < 2 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(TerminationSignalsHandled(), 2);
}

// Under a file-size limit a save fails with its reason and leaves nothing
// behind, instead of the signal killing the program mid-write.
TEST(FileSizeLimit, ASaveBeyondTheLimitFailsAndIsReported) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        IgnoreFileSizeSignal();
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = CommitBytes(folder + "/meeting2004030509070210.mtg", std::string(8192, 'x'), &error);
        const bool empty = std::filesystem::is_empty(folder);
        ::_exit(!saved && error.find("File too large") != std::string::npos && empty ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace krx
