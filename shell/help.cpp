#include "shell/help.h"

#include <QCoreApplication>
#include <QUrl>

#include "res/dialogs.h"

namespace krx {
QString HelpFilePath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/krxhelp40beta.chm");
}

void OpenHelp() {
    // A missing file or viewer is deliberately not reported.
    CurrentDialogs().OpenUrl(QUrl::fromLocalFile(HelpFilePath()));
}

}  // namespace krx
