#include "shell/termination.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace krx {
namespace {

int g_pipe[2] = {-1, -1};
bool g_requested = false;
int g_handled = 0;

void OnSignal(int) {
    // Only async-signal-safe work here: wake the event loop.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// Cancels a dialog as soon as its own loop runs (cancelling it while it is
// being shown would come before exec() waits, and exec() would then block).
void CancelSoon(QDialog* dialog) { QTimer::singleShot(0, dialog, &QDialog::reject); }

// After a termination signal no dialog may keep the program waiting: a
// dialog that opens anyway (start-up goes on to its next step) is cancelled.
class DialogCanceller : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) CancelSoon(dialog);
        }
        return QObject::eventFilter(watched, event);
    }
};

void Terminate() {
    ++g_handled;
    if (!g_requested) {
        g_requested = true;
        // Owned by the application, which it watches for as long as it runs.
        auto* canceller = new DialogCanceller;
        canceller->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(canceller);
    }
    // Quitting does nothing before the main loop runs; the dialogs of start-up
    // run loops of their own, so they are cancelled as well.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) CancelSoon(dialog);
    }
    QCoreApplication::quit();
}

}  // namespace

bool TerminationRequested() { return g_requested; }
int TerminationSignalsHandled() { return g_handled; }

void QuitOnTerminationSignals() {
    if (g_pipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        // Stays enabled: every later signal must be handled too.
        char bytes[64];
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        Terminate();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace krx
