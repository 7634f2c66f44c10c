#include "shell/storemessages.h"

#include <QFile>
#include <QMessageBox>

#include "controls/text.h"
#include "res/strings.h"

namespace krx {
namespace {
NoticeHandler& Notice() {
    static NoticeHandler handler;
    return handler;
}
QString Path(const StoreStatus& s) { return QFile::decodeName(QByteArray::fromStdString(s.path)); }
}  // namespace

QString SaveFailureText(const StoreStatus& status) {
    return QStringLiteral("The change could not be saved, so it was not made.\n\nFile: %1\nReason: %2")
        .arg(Path(status), DisplayText(status.message));
}

QString DeleteFailureText(const StoreStatus& status) {
    return QStringLiteral("The meeting could not be deleted; it stays as it was.\n\nFile: %1\nReason: %2")
        .arg(Path(status), DisplayText(status.message));
}

QString SkippedFilesText(const std::vector<SkippedFile>& skipped) {
    QString text = QStringLiteral(
        "These meeting files are damaged or unsafe and were not loaded. They were left on disk as they are:\n");
    for (const SkippedFile& f : skipped)
        text += QStringLiteral("\n%1: %2").arg(QFile::decodeName(QByteArray::fromStdString(f.fileName)),
                                               DisplayText(f.reason));
    return text;
}

void ReportSaveFailure(QWidget* parent, const StoreStatus& status) {
    ShowMessageText(SaveFailureText(status), MessageKind::Error, parent);
}

void ReportDeleteFailure(QWidget* parent, const StoreStatus& status) {
    ShowMessageText(DeleteFailureText(status), MessageKind::Error, parent);
}

void ReportSkippedFiles(QWidget* parent, const std::vector<SkippedFile>& skipped) {
    if (skipped.empty()) return;
    const QString text = SkippedFilesText(skipped);
    if (Notice()) {
        Notice()(text);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, KrxString(str::kAppTitle), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void SetNoticeHandler(NoticeHandler handler) { Notice() = std::move(handler); }

}  // namespace krx
