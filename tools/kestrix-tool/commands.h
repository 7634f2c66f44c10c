#pragma once
#include <QString>

class QTextStream;

namespace krx {
class MeetingStore;
}

namespace krx::tool {

// Exit statuses shared by the commands.
enum Exit { Ok = 0, Damaged = 1, Usage = 2, Failed = 3 };

// Loads the meetings of `dir` into `store`; files it skipped go to `err`
// (names escaped), and so does a hint when `dir` holds no meeting files but
// its "Meeting Files" folder does. False, with the reason on `err`, when
// `dir` cannot be read.
bool LoadFolder(MeetingStore& store, const QString& dir, QTextStream& err);

// Prints the meetings of `dir` in the map's order (or by date, earliest
// first, those without a valid date last), as a table or as JSON; files
// that loading skipped go to `err`.
int ListCommand(const QString& dir, bool json, bool byDate, QTextStream& out, QTextStream& err);

// Prints one line per damaged or unsafe meeting or item file of `dir`.
int CheckCommand(const QString& dir, QTextStream& out, QTextStream& err);

// Prints the report of meeting `id` of `dir` as the program shows it, one row
// a line (or as JSON). The id is looked up exactly as given: one that names
// no meeting prints nothing and is Failed; an id that cannot name a file is
// refused (Usage). Damaged when an item file broke off (the report then says
// so in a row of its own).
int ShowCommand(const QString& dir, const QString& id, bool json, QTextStream& out, QTextStream& err);

// Writes meeting `id` of `dir` to `target` as "pdf", "html" or "ics", the
// same file as the program's Export Meeting; `target` "-" (or /dev/stdout)
// is standard output. Usage for a bad format, an id that cannot name a file
// or an unreadable DIR; Failed when no meeting has that id, the meeting
// cannot be given in that format or the file cannot be written (nothing is
// left behind then);
// Damaged when an item file broke off (the file is written and says so).
// The PDF needs a QGuiApplication.
int ExportCommand(const QString& dir, const QString& id, const QString& format, const QString& target,
                  QTextStream& err);

}  // namespace krx::tool
