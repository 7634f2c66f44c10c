#pragma once
// Export Meeting as files: the three formats, the meeting's icon, the PDF
// drawing and writing a file so that a failure leaves nothing behind. Needs
// QtGui (a QGuiApplication must exist for the PDF), no widgets.
#include <QByteArray>
#include <QString>
#include <ctime>
#include <functional>
#include <optional>

#include "document/exportdocument.h"
#include "document/icalwriter.h"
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
// The same into `pdf`, telling `progress` (if any) as it goes: a meeting
// with tens of thousands of entries takes a while. False, with `pdf` empty,
// when `progress` stopped it.
bool ExportPdf(const MeetingExport& meeting, QByteArray& pdf, const ExportProgress& progress);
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

// Makes a file's bytes a slice at a time, handing each to the sink it is
// given; false when the sink failed or there was nothing to make.
using ExportProducer = std::function<bool(const ExportSink& sink)>;

// The two writes above with the bytes made as they are written, so that a
// big export is never held whole: a failure part way (the disk full, or
// the producer giving up) still leaves no file, as above.
bool WriteExportFile(const QString& path, const ExportProducer& produce, QString* error, bool waitForReader = false);
bool WriteExportToDescriptor(int fd, const ExportProducer& produce, QString* error);

// `bytes` (which must outlive it) as a producer.
ExportProducer WholeBytes(const QByteArray& bytes);

// ExportBytes as a producer: the iCalendar file of a meeting whose `files`
// are given is streamed from them (never held whole, nor its lists held
// decoded); the other formats are made whole first. `meeting`, `files` and
// `damaged` must outlive it; `damaged` is set to whether an item file broke
// off. For the iCalendar file only the details of `meeting` are read when
// `files` hold the meeting file, so its lists may be left empty.
// A PDF tells `progress` as it is made, and gives up when that says no.
ExportProducer MeetingExportProducer(const MeetingExport& meeting, ExportFormat format, std::time_t now,
                                     const MeetingFiles* files, bool* damaged = nullptr,
                                     ExportProgress progress = {});

}  // namespace krx
