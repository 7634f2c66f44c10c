// kestrix-tool export: the same files as the program's Export Meeting.
#include <QTextStream>

#include <ctime>

#include "calendar/export/exportfile.h"
#include "commands.h"
#include "controls/qtdate.h"
#include "output.h"
#include "storage/meetingstore.h"

namespace krx::tool {
namespace {

std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

int ExportCommand(const QString& dir, const QString& id, const QString& format, const QString& target,
                  QTextStream& err) {
    const std::optional<ExportFormat> kind = ExportFormatFromWord(format);
    if (!kind) {
        err << "kestrix-tool: unknown format '" << format << "' (pdf, html or ics)\n";
        return Usage;
    }
    const std::string meetingId = FileNameBytes(id);
    if (!IsSafeMeetingId(meetingId)) {
        err << "kestrix-tool: " << id << " cannot be a meeting id (it must not name another file)\n";
        return Usage;
    }
    const std::string folder = FileNameBytes(dir);
    MeetingStore store([&] { return folder; });
    store.LoadAll();
    if (!store.loadError().empty()) {
        err << "kestrix-tool: cannot read " << dir << ": " << QString::fromLocal8Bit(store.loadError()) << '\n';
        return Usage;
    }
    for (const SkippedFile& skipped : store.skippedFiles()) {
        err << "skipped " << ShownText(skipped.fileName) << ": " << QString::fromStdString(skipped.reason) << '\n';
    }
    const MeetingRecord record = store.Lookup(meetingId);
    if (record.isBlank()) {
        err << "kestrix-tool: no meeting " << EscapedName(meetingId) << " in " << dir << '\n';
        return Failed;
    }

    const ReportItems items{store.ReadAttendees(meetingId), store.ReadAgenda(meetingId),
                            store.ReadMinutes(meetingId), store.ReadTodos(meetingId)};
    const ReportFormatters formatters{[](const OleDateTime& d) { return Utf8(ShortDateText(d)); },
                                  [](const OleDateTime& d) { return Utf8(ShortTimeText(d)); }};
    const MeetingExport meeting = BuildMeetingExport(record, items, formatters);
    QString error;
    if (!WriteExportFile(target, ExportBytes(meeting, *kind, std::time(nullptr)), &error)) {
        err << "kestrix-tool: cannot write " << target << ": " << error << '\n';
        return Failed;
    }
    if (meeting.damaged()) {
        err << "kestrix-tool: an item file of " << EscapedName(meetingId)
            << " is damaged; the export holds what could be read and says so\n";
        return Damaged;
    }
    return Ok;
}

}  // namespace krx::tool
