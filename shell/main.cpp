#include <QApplication>
#include <QIcon>

#include "controls/imagelist.h"
#include "res/strings.h"
#include "shell/krxapp.h"

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halcyra"));
    QApplication::setApplicationName(krx::KrxString(krx::str::kAppTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.halcyra.Kestrix"));
    QApplication::setWindowIcon(QIcon(krx::LoadBitmap(128)));

    krx::CKrxApp app;
    if (!app.InitInstance()) return 0;
    return QApplication::exec();
}
