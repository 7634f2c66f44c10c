/*
 * Takes a calendar file from a dialog or a drop to a report of what was imported. The document
 * layer changes the store; the code here turns its result into a summary and one line of detail
 * for every result line. The details are built after the import, because they look meetings up in
 * the store by their ids.
 */
#include "shell/importcalendar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "document/exportdocument.h"
#include "document/icalimport.h"
#include "res/dialogs.h"
#include "shell/skippedfilesdlg.h"
#include "storage/meetingstore.h"
#include "storage/textcodec.h"

namespace krx {

namespace {

QString Count(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

QString Shown(const std::string& text) { return QString::fromStdString(ShownUtf8(text)); }

QString Details(const ImportResult& result, const MeetingStore& store) {
    QString details;
    for (const ImportLine& line : result.lines) {
        details += QString::fromLatin1(ImportWord(line.kind).data()) + QLatin1String(": ");
        if (line.kind == ImportLine::Skipped) {
            details += Shown(line.text);
        } else {
            // For a skipped event `text` is the reason, but otherwise it is a meeting id, whose
            // title is read from the store. The id follows in brackets, which tells meetings with
            // the same title apart.
            const MeetingRecord record = store.Lookup(line.text);
            details += Shown(OneLineTitle(record.title)) + QStringLiteral(" (%1)").arg(Shown(line.text));
        }
        details += QLatin1Char('\n');
    }
    return details;
}

}  // namespace

QString AskICalendarFile(QWidget* parent) {
    return CurrentDialogs().OpenFile(parent, QStringLiteral("Import iCalendar"), QDir::homePath(),
                                     QStringLiteral("iCalendar files (*.ics *.ical *.ifb *.icalendar);;All files (*)"));
}

QString ImportSummaryText(int added, int updated, int skipped, int unknownZones) {
    // With 2, 1, 3 and 1 this gives "2 meetings added, 1 updated, 3 skipped." and a second line "1
    // event names a time zone that is not known; its time was taken as local time."
    QString text = QStringLiteral("%1 added, %2 updated, %3 skipped.")
                       .arg(Count(added, "meeting", "meetings"), QString::number(updated), QString::number(skipped));
    if (unknownZones > 0)
        text += QStringLiteral("\n%1 a time zone that is not known; %2 taken as local time.")
                    .arg(Count(unknownZones, "event names", "events name"),
                         QString::fromLatin1(unknownZones == 1 ? "its time was" : "their times were"));
    return text;
}

std::optional<MeetingId> ImportICalendarAndReport(QWidget* parent, MeetingStore& store, const QString& path) {
    Dialogs& dialogs = CurrentDialogs();
    // encodeName turns the path into the bytes the file system uses, which may differ from UTF-8.
    const ImportResult result = ImportICalendarFile(store, QFile::encodeName(path).toStdString());
    if (!result.error.empty()) {
        // Both values go into one arg call, so a "%2" within the path is not taken for a
        // placeholder.
        dialogs.Message(QStringLiteral("%1 cannot be imported:\n%2")
                            .arg(QDir::toNativeSeparators(path), Shown(result.error)),
                        MessageKind::Error, parent);
        return std::nullopt;
    }
    QString summary = QStringLiteral("Imported from %1:\n").arg(QFileInfo(path).fileName()) +
                      ImportSummaryText(result.added, result.updated, result.skipped, result.unknownZones);
    if (!result.warning.empty()) summary += QLatin1Char('\n') + Shown(result.warning);
    CSkippedFilesDlg dialog(summary, Details(result, store), parent, result.skipped > 0 || !result.warning.empty());
    dialog.setWindowTitle(QStringLiteral("Import iCalendar"));
    dialog.setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 72);
    dialogs.Exec(dialog);
    // Empty when no meeting was imported, for instance when all events were skipped. The caller
    // gets the same nullopt as after an error, but here the user has seen the summary.
    if (result.first.empty()) return std::nullopt;
    return result.first;
}

QStringList DroppedICalendarFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString file = url.toLocalFile();
        // Narrower than the open dialog, which also offers .ical, .ifb and .icalendar. Case does
        // not matter, so "PLAN.ICS" is taken.
        if (file.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive)) files << file;
    }
    return files;
}

}  // namespace krx
