/*
 * Takes the user from a choice of meetings to one written book file. ExportMeetingsToFile runs the
 * choice dialog, gathers the meetings, completes the book's fields, asks for a path and hands the
 * result to WriteBook. An empty returned path covers a cancelled dialog, an empty book, a declined
 * replacement and a stopped or failed write. The remembered folder is shared with the export of a
 * single meeting, so each export moves where the other's save dialog opens.
 */
#include "shell/exportmeetings.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSettings>

#include <ctime>

#include "controls/text.h"
#include "document/datetext.h"
#include "document/exportfile.h"
#include "res/dialogs.h"
#include "shell/exportbookdlg.h"
#include "shell/exportmeeting.h"
#include "shell/settings.h"

namespace krx {

namespace {

// January 4, 2004 gives 2004-01-04: no slashes, so the text fits the suggested file name as well
// as the message.
QString IsoDay(const DateParts& p) { return QDate(p.year, p.month, p.day).toString(Qt::ISODate); }

QString FilterOf(BookFormat format) {
    switch (format) {
    case BookFormat::Pdf: return QStringLiteral("PDF document (*.pdf)");
    case BookFormat::Html: return QStringLiteral("Web page (*.html *.htm)");
    case BookFormat::Markdown: return QStringLiteral("Markdown text (*.md)");
    case BookFormat::ICalendar: return QStringLiteral("iCalendar file (*.ics)");
    }
    return QString();
}

}  // namespace

bool WriteBook(const MinutesBook& book, BookFormat format, const QString& path, const BookProgress& progress,
               QString* error) {
    const BookOutput output = ExportBook(book, format, progress);
    // The whole book is made in memory first, so stopping here has not yet touched a file at
    // `path`.
    if (output.cancelled) return false;
    return WriteExportFile(path, output.bytes, error);
}

QString ExportMeetingsToFile(QWidget* parent, const MeetingStore& store, int mode, const OleDateTime& shownDate,
                             const SearchSelection* search) {
    Dialogs& dialogs = CurrentDialogs();
    ExportBookDialog dialog(mode, shownDate, parent, search);
    if (dialogs.Exec(dialog) != QDialog::Accepted) return {};
    const BookChoice choice = dialog.choice();

    const ReportFormatters format{ShortDateUtf8,
                                  ShortTimeUtf8};
    // `search` is followed only for searchResults, a choice the dialog offers only when it was
    // given a search.
    MinutesBook book = choice.searchResults ? BookOfMeetings(store, search->ids, format)
                                            : BookOfDays(store, choice.from, choice.to, format);
    if (choice.searchResults) book.rangeText = QStringLiteral("the meetings found for \u201c%1\u201d").arg(search->words).toStdString();
    // Checked before the save dialog, so nobody picks a name for an empty book. The ids come from
    // an earlier search, and their meetings may have gone since.
    if (book.records.empty() && choice.searchResults) {
        dialogs.Message(QStringLiteral("The meetings found are no longer there; there is nothing to export."),
                        MessageKind::Error, parent);
        return {};
    }
    if (book.records.empty()) {
        dialogs.Message(QStringLiteral("No meeting falls from %1 to %2; there is nothing to export.")
                            .arg(IsoDay(choice.from), IsoDay(choice.to)),
                        MessageKind::Error, parent);
        return {};
    }
    const OleDateTime now = FromQDateTime(WallClockNow());
    book.madeText = ShortDateUtf8(now) + " " + ShortTimeUtf8(now);
    book.now = std::time(nullptr);
    book.sections = choice.sections;
    book.pdfA = choice.pdfA;

    const QString extension = BookFormatWord(choice.format);
    const QString name = choice.searchResults
                             ? QStringLiteral("Minutes found.%1").arg(extension)
                             : QStringLiteral("Minutes %1 to %2.%3").arg(IsoDay(choice.from), IsoDay(choice.to), extension);
    QString filter = FilterOf(choice.format);
    // The format was settled in the first dialog, so a single filter is offered and choice.format
    // still decides what is written.
    QString path = dialogs.SaveFile(parent, QStringLiteral("Export Meetings"), QDir(LastExportFolder()).filePath(name),
                                    filter, &filter);
    if (path.isEmpty()) return {};
    // Only a name with no suffix is completed: "Minutes" gets a dot and the format's word,
    // "Minutes.old" stays as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1Char('.') + extension;
        // The dialog asked about the name it was given, not about this one.
        if (QFileInfo::exists(path) &&
            dialogs.Message(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path)),
                            MessageKind::Confirm, parent) != MessageAnswer::Yes)
            return {};
    }

    // Shown only when the export takes a while (a long span of meetings).
    QProgressDialog progress(QStringLiteral("Exporting %1 meetings\u2026").arg(book.records.size()),
                             QStringLiteral("Cancel"), 0, 100, parent);
    progress.setWindowTitle(QStringLiteral("Export Meetings"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Reaching the maximum would otherwise reset the window by itself; reset() is called once,
    // after WriteBook returns.
    progress.setAutoReset(false);
    const BookProgress tell = [&](std::size_t done, std::size_t total) {
        progress.setMaximum(static_cast<int>(total));
        // In a modal progress dialog setValue also handles waiting events, so a click on Cancel is
        // seen by the wasCanceled call that follows.
        progress.setValue(static_cast<int>(done));
        return !progress.wasCanceled();
    };
    QString error;
    const bool written = WriteBook(book, choice.format, path, tell, &error);
    progress.reset();
    if (!written) {
        // An empty error means the user cancelled, which needs no message.
        if (!error.isEmpty())
            dialogs.Message(QStringLiteral("The meetings could not be exported to %1:\n%2")
                                .arg(QDir::toNativeSeparators(path), error),
                            MessageKind::Error, parent);
        return {};
    }
    // Reached only after a successful write, so a failed or cancelled export does not change the
    // remembered folder.
    if (UserSettingsProblem().isEmpty()) OpenUserSettings()->setValue(QStringLiteral("Export/Folder"), QFileInfo(path).absolutePath());
    return path;
}

}  // namespace krx
