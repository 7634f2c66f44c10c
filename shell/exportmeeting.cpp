#include "shell/exportmeeting.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSettings>

#include <ctime>

#include "document/datetext.h"
#include "controls/text.h"
#include "res/dialogs.h"
#include "shell/settings.h"

namespace krx {

namespace {

const char kFolderKey[] = "Export/Folder";
const char kFormatKey[] = "Export/Format";

struct FormatFilter {
    ExportFormat format;
    const char* filter;
};
constexpr FormatFilter kFilters[] = {
    {ExportFormat::Pdf, "PDF document (*.pdf)"},
    {ExportFormat::Html, "Web page (*.html *.htm)"},
    {ExportFormat::ICalendar, "iCalendar file (*.ics)"},
};

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

QString ExportFilters() {
    QStringList filters;
    for (const FormatFilter& f : kFilters) filters << QString::fromLatin1(f.filter);
    return filters.join(QStringLiteral(";;"));
}

QString ExportFilterOf(ExportFormat format) {
    for (const FormatFilter& f : kFilters)
        if (f.format == format) return QString::fromLatin1(f.filter);
    return QString::fromLatin1(kFilters[0].filter);
}

ExportFormat ExportFormatOfFilter(const QString& filter) {
    for (const FormatFilter& f : kFilters)
        if (filter == QLatin1String(f.filter)) return f.format;
    return ExportFormat::Pdf;
}

ExportTarget ExportTargetFor(const QString& chosenPath, const QString& chosenFilter, ExportFormat offered) {
    const ExportFormat filtered = ExportFormatOfFilter(chosenFilter);
    const QFileInfo info(chosenPath);
    const QString suffix = info.suffix().toLower();
    std::optional<ExportFormat> named = ExportFormatFromWord(suffix);
    if (suffix == QLatin1String("htm")) named = ExportFormat::Html;
    if (named && !(*named == offered && filtered != offered)) return {chosenPath, *named, false};
    QString path = chosenPath;
    if (named) path.chop(suffix.size() + 1);  // the offered extension, left as it was
    return {path + QLatin1Char('.') + ExportFormatWord(filtered), filtered, true};
}

// A settings file that cannot be used (not a regular file) is left alone:
// the export still works, it just remembers nothing.
QString LastExportFolder() {
    if (!UserSettingsProblem().isEmpty()) return QDir::homePath();
    const QString folder = OpenUserSettings()->value(QLatin1String(kFolderKey)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QString LastExportFilter() {
    if (!UserSettingsProblem().isEmpty()) return ExportFilterOf(ExportFormat::Pdf);
    const QString word = OpenUserSettings()->value(QLatin1String(kFormatKey)).toString();
    return ExportFilterOf(ExportFormatFromWord(word).value_or(ExportFormat::Pdf));
}

QString ExportMeetingToFile(QWidget* parent, const MeetingStore& store, const std::string& id) {
    Dialogs& dialogs = CurrentDialogs();
    const MeetingRecord record = store.Lookup(id);
    if (record.isBlank()) {
        dialogs.Message(QStringLiteral("The meeting is no longer in the working directory; there is nothing to export."),
                        MessageKind::Error, parent);
        return {};
    }
    const ReportFormatters format{[](const OleDateTime& d) { return Utf8(ShortDateText(d)); },
                                  [](const OleDateTime& d) { return Utf8(ShortTimeText(d)); }};
    // The details name the file and say whether it can be an event; the
    // lists are read once the format is known.
    MeetingExport meeting = BuildMeetingExport(record, ReportItems{}, format);

    QString filter = LastExportFilter();
    const ExportFormat offered = ExportFormatOfFilter(filter);
    const QString name =
        QString::fromStdString(ExportFileBaseName(meeting)) + QLatin1Char('.') + ExportFormatWord(offered);
    const QString chosen = dialogs.SaveFile(parent, QStringLiteral("Export Meeting"),
                                            QDir(LastExportFolder()).filePath(name), ExportFilters(), &filter);
    if (chosen.isEmpty()) return {};
    const ExportTarget target = ExportTargetFor(chosen, filter, offered);
    // The dialog asked about the name it was given, not about the one with
    // another extension.
    if (target.extensionChanged && QFileInfo::exists(target.path) &&
        dialogs.Message(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                            .arg(QDir::toNativeSeparators(target.path)),
                        MessageKind::Confirm, parent) != MessageAnswer::Yes)
        return {};

    QString error = ExportRefusal(meeting, target.format);
    if (!error.isEmpty()) {
        dialogs.Message(QStringLiteral("The meeting cannot be exported as %1:\n%2")
                            .arg(ExportFormatWord(target.format), error),
                        MessageKind::Error, parent);
        return {};
    }
    MeetingFiles files;
    if (target.format == ExportFormat::ICalendar) {
        // The iCalendar file is made from the meeting's files as it is
        // written, its lists read from them an entry at a time.
        files = store.SnapshotMeeting(id);
        if (!files.meeting) error = QStringLiteral("The meeting is no longer in the working directory.");
    } else {
        // The lists as read are let go once the export's copy is made.
        meeting = BuildMeetingExport(
            record, ReportItems{store.ReadAttendees(id), store.ReadAgenda(id), store.ReadMinutes(id), store.ReadTodos(id)},
            format);
    }
    // Shown only when the export takes a while (a PDF of a meeting with
    // thousands of entries); Cancel leaves no file.
    QProgressDialog progress(QStringLiteral("Exporting the meeting\u2026"), QStringLiteral("Cancel"), 0, 100, parent);
    progress.setWindowTitle(QStringLiteral("Export Meeting"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    bool cancelled = false;
    const ExportProgress tell = [&](std::size_t done, std::size_t total) {
        progress.setMaximum(static_cast<int>(total));
        progress.setValue(static_cast<int>(done));
        cancelled = progress.wasCanceled();
        return !cancelled;
    };
    const bool written =
        error.isEmpty() &&
        WriteExportFile(target.path,
                        MeetingExportProducer(meeting, target.format, std::time(nullptr), &files, nullptr, tell),
                        &error);
    progress.reset();
    if (cancelled) return {};
    if (!written) {
        dialogs.Message(QStringLiteral("The meeting could not be exported to %1:\n%2")
                            .arg(QDir::toNativeSeparators(target.path), error),
                        MessageKind::Error, parent);
        return {};
    }
    if (!UserSettingsProblem().isEmpty()) return target.path;
    auto settings = OpenUserSettings();
    settings->setValue(QLatin1String(kFolderKey), QFileInfo(target.path).absolutePath());
    settings->setValue(QLatin1String(kFormatKey), ExportFormatWord(target.format));
    return target.path;
}

}  // namespace krx
