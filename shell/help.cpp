#include "shell/help.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace krx {
namespace {
UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}
}  // namespace

QString HelpFilePath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/krxhelp40beta.chm");
}

void OpenHelp() {
    const QUrl url = QUrl::fromLocalFile(HelpFilePath());
    if (Opener()) {
        Opener()(url);
        return;
    }
    QDesktopServices::openUrl(url);  // the result is deliberately ignored
}

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

}  // namespace krx
