// kestrix-tool import: an iCalendar file into a meeting folder, as the
// program's File > Import iCalendar does.
#include <QTextStream>

#include "commands.h"
#include "document/icalimport.h"
#include "output.h"
#include "storage/meetingstore.h"

namespace krx::tool {

// Both output forms are built from the same result: rows or JSON on `out`, notes about zones and
// warnings on `err`, so the JSON stays parseable.
int ImportCommand(const QString& dir, const QString& file, bool json, QTextStream& out, QTextStream& err) {
    const std::string folder = FileNameBytes(dir);
    MeetingStore store([&] { return folder; });
    // The folder is loaded first, so an unreadable one ends the command before the calendar file
    // is opened.
    if (!LoadFolder(store, dir, err)) return Usage;
    const ImportResult result = ImportICalendarFile(store, FileNameBytes(file));
    if (!result.error.empty()) {
        err << "kestrix-tool: " << EscapedArgument(file) << " cannot be imported: " << ShownText(result.error) << '\n';
        return Usage;
    }
    if (json) {
        out << "{\"added\": " << result.added << ", \"updated\": " << result.updated << ", \"skipped\": "
            << result.skipped << ", \"unknownZones\": " << result.unknownZones << ", \"meetings\": [";
        for (std::size_t i = 0; i < result.lines.size(); ++i) {
            const ImportLine& line = result.lines[i];
            // The separator precedes every object but the first, and an empty list gives a valid
            // []. The text of a skipped line is a reason, that of the others a meeting id, hence
            // the two keys.
            out << (i ? ", " : "") << "{\"result\": \"" << ImportWord(line.kind).data() << "\", "
                << (line.kind == ImportLine::Skipped ? "\"reason\": " : "\"id\": ") << JsonString(ShownText(line.text))
                << '}';
        }
        out << "]}\n";
    } else {
        for (const ImportLine& line : result.lines)
            out << ImportWord(line.kind).data() << '\t' << EscapedName(line.text) << '\n';
    }
    if (result.unknownZones > 0)
        err << "kestrix-tool: " << result.unknownZones
            << (result.unknownZones == 1 ? " event names a time zone" : " events name a time zone")
            << " that is not known; taken as local time\n";
    if (!result.warning.empty()) err << "kestrix-tool: " << ShownText(result.warning) << '\n';
    // Only skipped events change the exit status here; unknown zones and a warning still end with
    // Ok.
    return result.skipped > 0 ? Damaged : Ok;
}

}  // namespace krx::tool
