// kestrix-tool show: the meeting report as text.
#include <QTextStream>

#include "document/reportrows.h"
#include "commands.h"
#include "document/datetext.h"
#include "output.h"
#include "storage/meetingstore.h"

namespace krx::tool {
namespace {

// The length is passed along, so a zero byte inside a stored text does not end it early.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}


// One row, one output line: a tab or a line break inside a stored text must
// not split it.
QString OneLine(const std::string& text) {
    QString line = FromUtf8(text);
    for (QChar& ch : line) {
        // Characters are replaced one for one, so the length stays the same and "\r\n" becomes two
        // blanks.
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) ch = QChar(' ');
    }
    return line;
}

void PrintText(const std::vector<ReportRow>& rows, QTextStream& out) {
    for (const ReportRow& row : rows) {
        const ReportRowLines lines = SplitReportRow(row.text);
        out << row.kind << '\t' << OneLine(lines.first);
        // The separator appears only when there is a second line with text in it, so a row never
        // ends in a bare " / ".
        if (lines.twoLines && !lines.second.empty()) out << " / " << OneLine(lines.second);
        out << '\n';
    }
}

// Unlike PrintText, this writes both lines for every row, the second even when it is empty, so a
// reader can count on two entries in "lines". The texts are not passed through OneLine, which
// would lose their line breaks.
void PrintJson(const std::vector<ReportRow>& rows, QTextStream& out) {
    out << '[';
    bool first = true;
    for (const ReportRow& row : rows) {
        const ReportRowLines lines = SplitReportRow(row.text);
        out << (first ? "\n  " : ",\n  ") << "{\"kind\": " << row.kind << ", \"lines\": ["
            << JsonString(FromUtf8(lines.first)) << ", " << JsonString(FromUtf8(lines.second)) << "]}";
        first = false;
    }
    out << (first ? "]\n" : "\n]\n");
}

}  // namespace

int ShowCommand(const QString& dir, const QString& id, bool json, QTextStream& out, QTextStream& err) {
    const std::string folder = FileNameBytes(dir);
    // The lambda holds folder by reference, so folder has to be declared before the store and
    // outlive it.
    MeetingStore store([&] { return folder; });
    const FoundMeeting found = FindMeeting(store, dir, id, err);
    // A blank record means there is no meeting to show; the exit code FindMeeting chose is handed
    // on.
    if (found.record.isBlank()) return found.exitCode;
    const MeetingRecord& record = found.record;
    // The items are read by the id of the record that was found, not by the id text the user
    // typed.
    const ReportItems items{store.ReadAttendees(record.id), store.ReadAgenda(record.id),
                            store.ReadMinutes(record.id), store.ReadTodos(record.id)};
    const std::vector<ReportRow> rows = BuildReportRows(record, items,
                                                          // the program's own short date and time texts
                                                          ReportFormatters{ShortDateUtf8, ShortTimeUtf8});
    if (json) PrintJson(rows, out);
    else PrintText(rows, out);
    // Damage does not hold back the report: the rows are already printed, and one damaged list out
    // of the four is enough to change the exit code.
    const bool damaged =
        items.attendees.damaged || items.agenda.damaged || items.minutes.damaged || items.todos.damaged;
    return damaged ? Damaged : Ok;
}

}  // namespace krx::tool
