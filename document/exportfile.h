#pragma once
// Export Meeting as files: the three formats, the meeting's icon, the PDF
// drawing and writing a file so that a failure leaves nothing behind. Needs
// QtGui (a QGuiApplication must exist for the PDF), no widgets.
#include <QByteArray>
#include <QString>
#include <ctime>
#include <optional>

#include "document/exportdocument.h"
#include "storage/meetingstore.h"

class QTextDocument;

namespace krx {

enum class ExportFormat { Pdf, Html, ICalendar };

// "pdf", "html", "ics": the file extension and the tool's --format word.
QString ExportFormatWord(ExportFormat format);
std::optional<ExportFormat> ExportFormatFromWord(const QString& word);

// Meeting icon `iconIndex` of the icon strip as PNG bytes, drawn at twice its
// size for sharp printing (white transparent); empty for an index outside the strip.
QByteArray MeetingIconPng(int iconIndex);

// The HTML page with the icon embedded as a data: address.
QByteArray ExportHtmlBytes(const MeetingExport& meeting);
// A printable A4 document: the same content as the HTML page, with page
// numbers at the foot of every page; the text stays extractable.
QByteArray ExportPdfBytes(const MeetingExport& meeting);
// The rich-text document the PDF is printed from, not yet laid out.
void BuildPdfDocument(QTextDocument& document, const MeetingExport& meeting);

// The file's bytes in `format`; `now` stamps the iCalendar file. Given the
// meeting's `files` (as the store holds them), the iCalendar file also
// carries the whole record, so that importing it gives the same meeting.
QByteArray ExportBytes(const MeetingExport& meeting, ExportFormat format, std::time_t now,
                       const MeetingFiles* files = nullptr);

// Why `meeting` cannot be exported as `format`, or empty when it can: an
// iCalendar event needs the start that a stored date that is not valid
// cannot give.
QString ExportRefusal(const MeetingExport& meeting, ExportFormat format);

// Writes `bytes` to `path`. A regular file (or a symbolic link to one), and
// a name that does not exist yet, are written through a temporary file that
// replaces the target only once it is complete, so that a failure leaves
// neither a partial file nor a damaged old one. Anything else (a FIFO, a
// device, a socket) is never replaced: it is written in place when it can
// be opened for writing. A FIFO that nothing reads fails at once, unless
// `waitForReader`, which blocks until a reader comes as shell redirections do.
// False with a reason when it could not.
bool WriteExportFile(const QString& path, const QByteArray& bytes, QString* error, bool waitForReader = false);

// Writes all of `bytes` to the open descriptor `fd`; false with the reason.
bool WriteExportToDescriptor(int fd, const QByteArray& bytes, QString* error);

}  // namespace krx
