/*
 * Looks up the meeting, renders it to a PDF in a fresh temporary folder and starts xdg-email on it
 * without waiting for the outcome. Everything that can fail before the start is checked in turn,
 * reported in a dialog and answered with false. After the start, two handlers on the process
 * report trouble and dispose of it. MailArguments and MailFailureText hold the wording and touch
 * neither store nor process.
 */
#include "shell/sendmail.h"

#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include "controls/text.h"
#include "document/datetext.h"
#include "document/exportfile.h"
#include "res/dialogs.h"
#include "storage/meetingstore.h"

namespace krx {

QStringList MailArguments(const MeetingExport& meeting, const QString& attachment) {
    QString title = QString::fromStdString(OneLineTitle(meeting.title));
    const std::optional<DateParts> start = meeting.start;
    // A meeting without a start gives an empty date, and the subject then ends after the title
    // with no trailing comma.
    const QString date = start ? ShortDateText(OleDateTime::FromParts(*start)) : QString();
    QString subject = QStringLiteral("Minutes: ") + title;
    if (!date.isEmpty()) subject += QStringLiteral(", ") + date;
    // Each list element reaches the program as one argument with no shell in between, so spaces
    // and quotes in the title or path need no escaping.
    return {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--attach"), attachment};
}

QString MailFailureText(int exitCode) {
    // Statuses 2 and 3 have causes the user can be told; any other, including the -1 passed for a
    // crash, is shown by number.
    switch (exitCode) {
    case 3:
        return QStringLiteral("No mail program is set up on this desktop, so the minutes could not be sent.\n"
                              "Set up a mail program, or export the meeting as a PDF document and attach it by hand.");
    case 2: return QStringLiteral("The mail program could not find the minutes' PDF document.");
    default:
        return QStringLiteral("The mail program could not be opened (xdg-email ended with status %1).\n"
                              "Export the meeting as a PDF document and attach it by hand.")
            .arg(exitCode);
    }
}

bool SendMeetingByEmail(QWidget* parent, const MeetingStore& store, const std::string& id) {
    Dialogs& dialogs = CurrentDialogs();
    const MeetingRecord record = store.Lookup(id);
    // A blank record is how the lookup tells that the id has no meeting.
    if (record.isBlank()) {
        dialogs.Message(QStringLiteral("The meeting is no longer in the working directory; there is nothing to send."),
                        MessageKind::Error, parent);
        return false;
    }
    // Looked for before the items are read and the PDF is made, so a missing program costs no work
    // and leaves no folder behind.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        dialogs.Message(QStringLiteral("The minutes cannot be sent: xdg-email, which opens the desktop's mail "
                                       "program, is not installed (it comes with xdg-utils).\n"
                                       "Export the meeting as a PDF document and attach it by hand."),
                        MessageKind::Error, parent);
        return false;
    }
    const ReportItems items{store.ReadAttendees(id), store.ReadAgenda(id), store.ReadMinutes(id), store.ReadTodos(id)};
    const ReportFormatters format{ShortDateUtf8,
                                  ShortTimeUtf8};
    const MeetingExport meeting = BuildMeetingExport(record, items, format);

    // A folder of its own, so that the attachment keeps the meeting's name.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("kestrix-mail-XXXXXX")));
    QString error;
    const QString file = folder.filePath(QString::fromStdString(ExportFileBaseName(meeting)) + QStringLiteral(".pdf"));
    // The folder is tested first, so nothing is written when it could not be created. `error` is
    // then still empty, which is why the message takes the folder's own error in that case.
    if (!folder.isValid() || !WriteExportFile(file, ExportPdfBytes(meeting), &error)) {
        dialogs.Message(QStringLiteral("The minutes could not be made ready to send:\n%1")
                            .arg(folder.isValid() ? error : folder.errorString()),
                        MessageKind::Error, parent);
        return false;
    }
    // Done only once the PDF is written: until here the early return still deletes the folder, and
    // from here on it outlives this function.
    folder.setAutoRemove(false);

    // The parent widget owns the process, but the handlers normally free it sooner; with a null
    // parent they alone do.
    auto* process = new QProcess(parent);
    // The window may be gone by the time the composer answers.
    const QPointer<QWidget> owner(parent);
    process->setProgram(program);
    process->setArguments(MailArguments(meeting, file));
    // A crash has no meaningful exit code, so -1 stands in for it. Success stays silent.
    QObject::connect(process, &QProcess::finished, process, [process, owner](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status == QProcess::NormalExit && exitCode == 0) return;
        CurrentDialogs().Message(MailFailureText(status == QProcess::NormalExit ? exitCode : -1), MessageKind::Error, owner.data());
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, owner](QProcess::ProcessError e) {
        // A program that fails to start never emits finished, so this handler must report and free
        // the process itself. Other errors are left alone: a crash also emits finished, and
        // handling it here would show two messages.
        if (e != QProcess::FailedToStart) return;
        process->deleteLater();
        CurrentDialogs().Message(QStringLiteral("The mail program could not be started:\n%1").arg(process->errorString()),
                                 MessageKind::Error, owner.data());
    });
    // Both handlers are connected before this, so a failure to start is not missed. The true
    // returned below means only that the start was requested.
    process->start();
    return true;
}

}  // namespace krx
