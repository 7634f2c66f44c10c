/*
 * Gathers the PNG sizes present in the embedded resources into one QIcon, which stays null when
 * none is found.
 */
#include "res/appicon.h"

#include <QFile>

namespace krx {

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral(":/desktop/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(QLatin1String(kDesktopFileName));
        if (QFile::exists(path)) icon.addFile(path, QSize(size, size));
    }
    return icon;
}

}  // namespace krx
