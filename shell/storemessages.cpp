#include "shell/storemessages.h"

#include <algorithm>

#include <QFile>
#include <QStringList>

#include "controls/text.h"
#include "res/strings.h"
#include "shell/skippedfilesdlg.h"

namespace krx {
namespace {
QString Path(const StoreStatus& s) { return QFile::decodeName(QByteArray::fromStdString(s.path)); }

// One skipped file on one line (a name may hold line breaks), cut to
// `width` characters when width >= 0.
QString SkippedFileLine(const SkippedFile& f, int width) {
    QString line = QStringLiteral("%1: %2").arg(QFile::decodeName(QByteArray::fromStdString(f.fileName)),
                                                DisplayText(f.reason));
    for (QChar& ch : line) {
        if (ch.category() == QChar::Other_Control) ch = QChar(0xFFFD);
    }
    if (width >= 0 && line.size() > width) line = line.left(width - 1) + QChar(0x2026);
    return line;
}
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
    const auto count = static_cast<qsizetype>(skipped.size());
    QString text = count == 1
        ? QStringLiteral("1 meeting file is damaged or unsafe and was not loaded.")
        : QStringLiteral("%1 meeting files are damaged or unsafe and were not loaded.").arg(count);
    text += QStringLiteral(" They were left on disk as they are.\n");
    const qsizetype shown = std::min<qsizetype>(count, kSkippedFilesShown);
    for (qsizetype i = 0; i < shown; ++i) text += QStringLiteral("\n") + SkippedFileLine(skipped[i], 80);
    if (count > shown) {
        text += QStringLiteral("\n\n...and %1 more; Show Details lists them all.").arg(count - shown);
    }
    return text;
}

QString SkippedFilesDetails(const std::vector<SkippedFile>& skipped) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(skipped.size()));
    for (const SkippedFile& f : skipped) lines.append(SkippedFileLine(f, -1));
    return lines.join(QLatin1Char('\n'));
}

QDialog* MakeSkippedFilesDialog(QWidget* parent, const std::vector<SkippedFile>& skipped) {
    return new CSkippedFilesDlg(SkippedFilesText(skipped), SkippedFilesDetails(skipped), parent);
}

void ReportSaveFailure(QWidget* parent, const StoreStatus& status) {
    ShowMessageText(SaveFailureText(status), MessageKind::Error, parent);
}

void ReportDeleteFailure(QWidget* parent, const StoreStatus& status) {
    ShowMessageText(DeleteFailureText(status), MessageKind::Error, parent);
}

void ReportSkippedFiles(QWidget* parent, const std::vector<SkippedFile>& skipped) {
    if (skipped.empty()) return;
    CurrentDialogs().ShowModeless(MakeSkippedFilesDialog(parent, skipped));
}

void ResolveInterruptedAdds(QWidget* parent, MeetingStore& store) {
    for (const MeetingId& id : store.InterruptedAdds()) {
        const MessageAnswer answer = ShowMessageText(
            QStringLiteral("A meeting was being added when Kestrix stopped: keep it?"), MessageKind::Confirm, parent);
        if (answer == MessageAnswer::Yes) {
            store.FinishAdding(id);
            continue;
        }
        const StoreStatus removed = store.DeleteMeeting(id);
        if (!removed) ReportDeleteFailure(parent, removed);
    }
}

}  // namespace krx
