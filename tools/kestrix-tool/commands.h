#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "storage/meeting.h"
#include "storage/oledate.h"

class QTextStream;

namespace krx {
class MeetingMap;
class MeetingStore;
struct MeetingRecord;
}

namespace krx::tool {

// Exit statuses shared by the commands.
enum Exit { Ok = 0, Damaged = 1, Usage = 2, Failed = 3, Unreachable = 4 };

// Loads the meetings of `dir` into `store`; files it skipped go to `err`
// (names escaped), and so does a hint when `dir` holds no meeting files but
// its "Meeting Files" folder does. False, with the reason on `err`, when
// `dir` cannot be read.
bool LoadFolder(MeetingStore& store, const QString& dir, QTextStream& err);

// The meeting `id` of `dir`, looked up exactly (a padded id names no
// meeting): the id is checked before anything is read, then the folder is
// loaded into `store`. On failure the record is blank, the reason is on
// `err` and `exitCode` says how the command ends.
struct FoundMeeting {
    MeetingRecord record;
    int exitCode = Ok;
};
FoundMeeting FindMeeting(MeetingStore& store, const QString& dir, const QString& id, QTextStream& err);

// One meeting of the map: its key and its record.
struct Listed {
    std::string_view key;  // the map's own, valid while it is unchanged
    const MeetingRecord* record;
};

// The meetings in the map's order, or by date (earliest first, those
// without a valid date last, ties in the map's order).
std::vector<Listed> ListedMeetings(const MeetingMap& map, bool byDate);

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

// The meetings of the days `from` to `to` (inclusive) of `dir` as one book.
struct BookRequest {
    QString dir;
    DateParts from, to;
    QString fromText, toText;  // as given, for messages
    QString format;            // "pdf", "html", "md" or "ics"
    unsigned sections = 0;
    bool pdfA = false;
    QString target;
};
// Writes the book to `request.target` as ExportCommand writes a file. Usage
// for a bad format or an unreadable DIR; Failed when no meeting falls in the
// days (nothing is written) or the file cannot be written; Damaged when an
// item file of a meeting in it broke off (the file is written and says so).
int ExportBookCommand(const BookRequest& request, QTextStream& err);

// Prints the todos of every meeting of `dir` (only the open ones unless
// `all`), the meetings by date as ListedMeetings orders them and each
// meeting's todos in their file's order: one a line (the meeting id, the
// position in the file, the stored priority, done or open, the text,
// separated by tabs) or as JSON. Damaged when a todo file broke off: the
// todos before the break are printed and the file is named on `err`.
int TodosCommand(const QString& dir, bool all, bool json, QTextStream& out, QTextStream& err);

// Makes the follow-up meeting of `id` in `dir`, at `date` or one week after
// the meeting, and prints the new meeting's id. Usage for an unreadable DIR
// or an id that cannot name a file; Failed when there is no meeting `id`,
// it has no date to count a week from, or the new meeting cannot be
// written (nothing of it is left then); Damaged when the meeting's agenda,
// attendee or todo file is damaged (nothing is made).
int FollowupCommand(const QString& dir, const QString& id, const std::optional<OleDateTime>& date,
                    QTextStream& out, QTextStream& err);

// Prints the meetings of `dir` whose texts hold every one of `words` (each
// the start of a word, case and diacritics ignored; an argument with blanks
// in it is a phrase), newest first, one a line: the id, the date as
// "YYYY-MM-DD HH:MM", the title and the fields that matched, separated by
// tabs (or as JSON). The index in the cache folder is brought up to date
// first, reading only the meetings whose files changed. Ok with or without
// matches; Usage when DIR cannot be read; Failed when the index cannot be.
int SearchCommand(const QString& dir, const QStringList& words, bool json, QTextStream& out, QTextStream& err);
// The query the words make (see SearchCommand).
QString SearchText(const QStringList& words);

struct SyncArgs {
    QString dir, url, user, passwordFile, caFile;
};
// sync DIR --url URL [--user NAME --password-file FILE] [--ca-file FILE];
// nothing when the command line has another shape.
std::optional<SyncArgs> ParseSync(const QStringList& args);

// Syncs the meetings of `dir` with the calendar collection at `url` and
// prints what it did: one line per meeting sent, received, deleted here or
// there, each conflict copy and each server resource not taken, then the
// counts. Unreachable when the server cannot be reached or refuses the
// login; Usage for an unusable URL, folder or password file, or a URL that
// is not a calendar collection; Failed when some meetings could not be
// synced (named on `err`) or the sync's own files cannot be written.
int SyncCommand(const SyncArgs& args, QTextStream& out, QTextStream& err);

// Imports the iCalendar file `file` into `dir` and prints one line per
// meeting: "added", "updated" or "skipped", a tab, and the meeting id or
// the reason (or all of it as JSON). Ok when every event was imported,
// Damaged when some were skipped, Usage for an unreadable DIR or a file
// that cannot be read or is not iCalendar.
int ImportCommand(const QString& dir, const QString& file, bool json, QTextStream& out, QTextStream& err);

}  // namespace krx::tool
