// kestrix-tool export DIR --from --to: the meetings of a span of days as one
// book, the same file as the program's Export Meetings.
#include <QTextStream>

#include <ctime>

#include <unistd.h>

#include "commands.h"
#include "document/datetext.h"
#include "document/exportbook.h"
#include "document/exportfile.h"
#include "output.h"
#include "storage/meetingstore.h"

namespace krx::tool {

int ExportBookCommand(const BookRequest& request, QTextStream& err) {
    const std::optional<BookFormat> format = BookFormatFromWord(request.format);
    if (!format) {
        err << "kestrix-tool: unknown format '" << EscapedArgument(request.format) << "' (pdf, html, md or ics)\n";
        return Usage;
    }
    const std::string folder = FileNameBytes(request.dir);
    MeetingStore store([&] { return folder; });
    if (!LoadFolder(store, request.dir, err)) return Usage;
    const ReportFormatters formatters{ShortDateUtf8, ShortTimeUtf8};
    MinutesBook book = BookOfDays(store, request.from, request.to, formatters);
    if (book.records.empty()) {
        err << "kestrix-tool: no meeting from " << request.fromText << " to " << request.toText << " in "
            << EscapedArgument(request.dir) << "; nothing was written\n";
        return Failed;
    }
    const OleDateTime now = FromQDateTime(WallClockNow());
    book.madeText = ShortDateUtf8(now) + " " + ShortTimeUtf8(now);
    book.now = std::time(nullptr);
    book.sections = request.sections;
    book.pdfA = request.pdfA;
    const BookOutput output = ExportBook(book, *format);

    QString error;
    // Standard output is written as it is: replacing the file behind
    // /dev/stdout would cut the shell's redirection off from it.
    const bool toStdout = request.target == QLatin1String("-") || request.target == QLatin1String("/dev/stdout");
    const bool written = toStdout ? WriteExportToDescriptor(STDOUT_FILENO, output.bytes, &error)
                                  : WriteExportFile(request.target, output.bytes, &error, /*waitForReader=*/true);
    if (!written) {
        err << "kestrix-tool: cannot write "
            << (toStdout ? QStringLiteral("to standard output") : EscapedArgument(request.target)) << ": " << error
            << '\n';
        return Failed;
    }
    if (output.damaged) {
        err << "kestrix-tool: an item file of a meeting in the book is damaged; the book holds what could be read "
               "and says so\n";
        return Damaged;
    }
    return Ok;
}

}  // namespace krx::tool
