#include <QApplication>
#include <QIcon>

#include <iostream>

#include "res/appicon.h"
#include "res/strings.h"
#include "shell/commandline.h"
#include "shell/krxapp.h"
#include "shell/termination.h"

int main(int argc, char** argv) {
    // Answered before the application object exists: it needs a display.
    if (const auto status = krx::HandleCommandLine({argv + 1, argv + argc}, std::cout, std::cerr)) {
        return *status;
    }
    QApplication qtApp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halcyra"));
    QApplication::setApplicationName(krx::KrxString(krx::str::kAppTitle));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(krx::kDesktopFileName));
    QApplication::setWindowIcon(krx::AppIcon());

    krx::QuitOnTerminationSignals();
    krx::IgnoreFileSizeSignal();
    krx::CKrxApp app;
    if (!app.InitInstance()) return 0;
    // A termination signal during start-up: end as a normal exit would,
    // the main window's destruction saving the settings.
    if (krx::TerminationRequested()) return 0;
    return QApplication::exec();
}
