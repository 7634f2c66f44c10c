// kestrix-tool export: the same files as the program's Export Meeting.
#include <QTextStream>

#include <ctime>

#include <unistd.h>

#include "document/exportfile.h"
#include "commands.h"
#include "document/datetext.h"
#include "output.h"
#include "storage/meetingstore.h"

namespace krx::tool {
int ExportCommand(const QString& dir, const QString& id, const QString& format, const QString& target,
                  QTextStream& err) {
    const std::optional<ExportFormat> kind = ExportFormatFromWord(format);
    if (!kind) {
        err << "kestrix-tool: unknown format '" << EscapedArgument(format) << "' (pdf, html or ics)\n";
        return Usage;
    }
    const std::string folder = FileNameBytes(dir);
    MeetingStore store([&] { return folder; });
    const FoundMeeting found = FindMeeting(store, dir, id, err);
    if (found.record.isBlank()) return found.exitCode;
    const MeetingRecord& record = found.record;

    // The iCalendar file is made from the meeting's files as it is written
    // (its lists are never held decoded): the details are all it needs here.
    const bool fromFiles = *kind == ExportFormat::ICalendar;
    const ReportItems items = fromFiles ? ReportItems{}
                                        : ReportItems{store.ReadAttendees(record.id), store.ReadAgenda(record.id),
                                                      store.ReadMinutes(record.id), store.ReadTodos(record.id)};
    const ReportFormatters formatters{ShortDateUtf8, ShortTimeUtf8};
    const MeetingExport meeting = BuildMeetingExport(record, items, formatters);
    if (const QString refusal = ExportRefusal(meeting, *kind); !refusal.isEmpty()) {
        err << "kestrix-tool: meeting " << EscapedArgument(id) << " cannot be exported as " << format << ": "
            << refusal << '\n';
        return Failed;
    }
    const MeetingFiles files = fromFiles ? store.SnapshotMeeting(record.id) : MeetingFiles{};
    if (fromFiles && !files.meeting) {
        err << "kestrix-tool: meeting " << EscapedArgument(id) << " is no longer in " << EscapedArgument(dir) << '\n';
        return Failed;
    }
    bool damaged = false;
    const ExportProducer produce = MeetingExportProducer(meeting, *kind, std::time(nullptr), &files, &damaged);
    QString error;
    // Standard output is written as it is: replacing the file behind
    // /dev/stdout would cut the shell's redirection off from it.
    const bool toStdout = target == QLatin1String("-") || target == QLatin1String("/dev/stdout");
    const bool written = toStdout ? WriteExportToDescriptor(STDOUT_FILENO, produce, &error)
                                  : WriteExportFile(target, produce, &error, /*waitForReader=*/true);
    if (!written) {
        err << "kestrix-tool: cannot write " << (toStdout ? QStringLiteral("to standard output") : EscapedArgument(target))
            << ": " << error << '\n';
        return Failed;
    }
    if (damaged) {
        err << "kestrix-tool: an item file of " << EscapedArgument(id)
            << " is damaged; the export holds what could be read and says so\n";
        return Damaged;
    }
    return Ok;
}

}  // namespace krx::tool
