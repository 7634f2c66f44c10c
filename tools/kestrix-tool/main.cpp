// kestrix-tool: a command-line companion for scripts, backups and checks.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <tuple>

#include "commands.h"
#include "document/exportbook.h"
#include "output.h"

namespace {

// One string made of adjacent literals, so each line needs its own \n. It goes to standard output
// for --help and to standard error after a complaint. The forms and limits it states are coded
// separately in the parsers and in Complaint, so a change to one has to be made in the others too.
const char kUsage[] =
    "Usage: kestrix-tool list [--json] [--by-date] DIR\n"
    "       kestrix-tool check DIR\n"
    "       kestrix-tool show [--json] DIR ID\n"
    "       kestrix-tool export DIR ID --format pdf|html|ics -o FILE\n"
    "       kestrix-tool export DIR --from YYYY-MM-DD --to YYYY-MM-DD --format pdf|html|md|ics\n"
    "                    [--sections details,notes,attendees,agenda,minutes,todos] [--pdfa] -o FILE\n"
    "       kestrix-tool todos [--all] [--json] DIR\n"
    "       kestrix-tool followup DIR ID [--date YYYY-MM-DDTHH:MM]\n"
    "       kestrix-tool search DIR WORDS... [--json]\n"
    "       kestrix-tool import DIR FILE.ics [--json]\n"
    "       kestrix-tool sync DIR --url URL [--user NAME --password-file FILE] [--ca-file FILE]\n"
    "       kestrix-tool --help | --version\n"
    "\n"
    "  list   prints the meetings of DIR in the program's order (--by-date:\n"
    "         earliest first; --json: as JSON); says so on standard error when\n"
    "         DIR holds no meeting files but its \"Meeting Files\" folder does\n"
    "  check  prints each damaged or unsafe meeting or item file of DIR;\n"
    "         exit status 0 when all are sound, 1 when any is damaged,\n"
    "         2 when DIR cannot be read; also lists the temporary files that\n"
    "         interrupted saves left (they do not change the exit status)\n"
    "  show   prints the report of meeting ID as the program shows it, one row\n"
    "         a line: the row kind, a tab, the first line and, after \" / \",\n"
    "         the second line (--json: an array of {kind, lines}); exit status 1\n"
    "         when an item file is damaged, 2 when DIR cannot be read or ID\n"
    "         cannot name a file, 3 when there is no meeting ID in DIR\n"
    "  export writes meeting ID to FILE as a printable PDF, an HTML page or an\n"
    "         iCalendar file, as the program's Export Meeting does; a regular\n"
    "         FILE is replaced only once the new one is complete, a pipe or a\n"
    "         device is written as it is, and FILE - is standard output; exit\n"
    "         status 1 when an item file is damaged (the file is written and\n"
    "         says so), 2 for a wrong command line, an unreadable DIR or an ID\n"
    "         that cannot name a file, 3 when there is no meeting ID, the\n"
    "         meeting cannot be given in that format (an iCalendar event needs\n"
    "         a valid date) or FILE cannot be written\n"
    "         With --from and --to instead of ID: the meetings of those days\n"
    "         (both included) as one book, in date order: a PDF with a title\n"
    "         page and contents (--pdfa: PDF/A-1b, for archives), one HTML page,\n"
    "         Markdown or one iCalendar file; --sections chooses what each\n"
    "         meeting shows (all by default); exit status 3 when no meeting\n"
    "         falls in those days (no file is written)\n"
    "  todos  prints the open todos (--all: every todo) of every meeting of DIR,\n"
    "         the meetings by date, each one's todos in their file's order, one\n"
    "         a line: the meeting id, the todo's position in its file (from 0),\n"
    "         the stored priority, done or open and the text, separated by tabs\n"
    "         (--json: an array of {meeting, index, priority, done, text}); exit\n"
    "         status 1 when a todo file is damaged (the todos before the break\n"
    "         are printed), 2 when DIR cannot be read\n"
    "  followup  the one command that writes to DIR: adds the follow-up\n"
    "         of meeting ID (the same title, venue, presided by, icon and\n"
    "         attendees, its agenda moved with it, its open todos) one week\n"
    "         later at the same time, or at --date, and prints the new\n"
    "         meeting's id; ID is not changed; exit status 1 when an agenda,\n"
    "         attendee or todo file of ID is damaged, 2 for a wrong command\n"
    "         line or date, an unreadable DIR or an ID that cannot name a file,\n"
    "         3 when there is no meeting ID, it has no date to count from or\n"
    "         the new meeting cannot be written (nothing of it is left then)\n"
    "  search prints the meetings of DIR whose texts (title, Meeting Id, venue,\n"
    "         presided by, notes, agenda, attendees, minutes, todos) hold every\n"
    "         word (as the start of a word, case and accents ignored; words in\n"
    "         double quotes, or one argument with blanks, next to each other),\n"
    "         newest first, one a line: the id, the date as YYYY-MM-DD HH:MM,\n"
    "         the title and the fields that matched, separated by tabs (--json:\n"
    "         an array of {id, date, title, fields}); every other character is\n"
    "         text; uses an index in the cache folder, brought up to date\n"
    "         first; exit status 0 with or without matches, 2 for a wrong\n"
    "         command line or an unreadable DIR, 3 when the index cannot be read\n"
    "  import adds the events of the iCalendar FILE to DIR as meetings (an event\n"
    "         imported before updates the meeting it made), one line per\n"
    "         meeting: added, updated or skipped, a tab, and the meeting id or\n"
    "         the reason (--json: {added, updated, skipped, unknownZones,\n"
    "         meetings: [{result, id or reason}]}); exit status 0 when every\n"
    "         event was imported, 1 when some were skipped, 2 for a wrong\n"
    "         command line, an unreadable DIR or a FILE that is not iCalendar\n"
    "  sync   WRITES TO DIR: brings DIR and the CalDAV calendar collection at\n"
    "         URL to the same meetings and prints what it did (sent, received,\n"
    "         deleted here, deleted there, conflict copies); the password is\n"
    "         the first line of FILE, sent only over https or to this machine;\n"
    "         --ca-file adds a certificate authority (PEM) for https; exit\n"
    "         status 2 for a wrong command line, an unreadable DIR or FILE or a\n"
    "         URL that is not a calendar collection, 3 when some meetings could\n"
    "         not be synced, 4 when the server cannot be reached or refuses\n"
    "         the login\n";

// Filled by ParseExport for both forms of export; book() tells which one it is, and `id` stays
// empty in the book form.
struct ExportArgs {
    QString dir, id, format, target;
    // The book form: DIR alone, with the days it covers.
    std::optional<QString> from, to, sections;
    bool pdfA = false;
    // Any one of the book options selects the book form, even when others are absent. ParseExport
    // then insists on both days, so --pdfa with a meeting id is refused instead of being ignored.
    bool book() const { return from || to || sections || pdfA; }
};

// export DIR ID --format F -o FILE, or export DIR --from D --to D --format F
// [--sections S] [--pdfa] -o FILE, the options in any order after the
// command; nothing when the line has another shape.
std::optional<ExportArgs> ParseExport(const QStringList& args) {
    if (args.isEmpty() || args[0] != "export") return std::nullopt;
    ExportArgs parsed;
    QStringList positional;
    // These record that an option was seen, as `format` and `target` in the result are plain
    // strings without an unset state.
    bool format = false, target = false;
    // Takes the argument after an option and moves the caller's index onto it, so the loop does
    // not read the value again as a folder or an option. It fails when the option was given before
    // or nothing follows it.
    auto value = [&](qsizetype& i, std::optional<QString>& into) {
        if (into || i + 1 >= args.size()) return false;
        into = args[++i];
        return true;
    };
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // A repeated --format, or one without a value, fails this test and falls through to the
        // last branch, which refuses it because it starts with a dash. The value itself is not
        // checked here.
        if ((a == "--format" || a == "-f") && i + 1 < args.size() && !format) {
            parsed.format = args[++i];
            format = true;
        } else if ((a == "-o" || a == "--output") && i + 1 < args.size() && !target) {
            // The value is taken whatever it starts with, which is how "-o -" can name standard
            // output.
            parsed.target = args[++i];
            // An empty file name counts as no target, so the check after the loop refuses the
            // line.
            target = !parsed.target.isEmpty();
        } else if (a == "--from" || a == "--to" || a == "--sections") {
            if (!value(i, a == "--from" ? parsed.from : a == "--to" ? parsed.to : parsed.sections)) return std::nullopt;
        } else if (a == "--pdfa" && !parsed.pdfA) {
            parsed.pdfA = true;
        } else if (!a.isEmpty() && !a.startsWith('-')) {
            positional << a;
        } else {
            return std::nullopt;
        }
    }
    // Both forms need a format and a target, so this comes before the forms are told apart.
    if (!format || !target) return std::nullopt;
    if (parsed.book()) {
        // ExportBook reads both days without testing them, and relies on this check for that.
        if (positional.size() != 1 || !parsed.from || !parsed.to) return std::nullopt;
        parsed.dir = positional[0];
        return parsed;
    }
    // The single-meeting form takes exactly a folder and an id, in that order.
    if (positional.size() != 2) return std::nullopt;
    parsed.dir = positional[0];
    parsed.id = positional[1];
    return parsed;
}

// "YYYY-MM-DD", a day that exists; nothing otherwise.
std::optional<krx::DateParts> ParseDay(const QString& text) {
    // Static, so the pattern is compiled once. It checks the shape only: 2023-02-30 matches and is
    // left to the check below.
    static const QRegularExpression form(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const krx::DateParts parts{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), 0, 0, 0};
    const krx::OleDateTime date = krx::OleDateTime::FromParts(parts);
    // The parts are converted to a date and back. A day that does not exist gives either an
    // invalid date or other parts than those typed, and both are refused.
    if (!date.isValid() || date.parts() != parts) return std::nullopt;
    return parts;
}

// The book form's days and sections checked; the exit status of a wrong one.
int ExportBook(const ExportArgs& e, QTextStream& err) {
    using krx::tool::EscapedArgument;
    krx::tool::BookRequest request;
    // Both days go through the same check, with the option's name for the message and a pointer to
    // where the result belongs. The optionals are read unchecked, so `e` must be a book that
    // ParseExport accepted.
    for (const auto& [option, text, into] : {std::tuple{"--from", *e.from, &request.from},
                                             std::tuple{"--to", *e.to, &request.to}}) {
        const std::optional<krx::DateParts> day = ParseDay(text);
        if (!day) {
            err << "kestrix-tool: '" << option << "' takes a date as YYYY-MM-DD, not '" << EscapedArgument(text) << "'\n";
            return krx::tool::Usage;
        }
        *into = *day;
    }
    // Compared as dates, not as text. Equal days pass and give a book of one day; only a --to
    // before --from is refused.
    if (krx::OleDateTime::FromParts(request.to).compare(krx::OleDateTime::FromParts(request.from)) < 0) {
        err << "kestrix-tool: '--to' must not come before '--from'\n";
        return krx::tool::Usage;
    }
    // The default when --sections is absent; a valid list replaces it as a whole and is not added
    // to it.
    request.sections = krx::kAllBookSections;
    if (e.sections) {
        const std::optional<unsigned> sections = krx::BookSectionsFromWords(*e.sections);
        if (!sections) {
            err << "kestrix-tool: '--sections' takes a list of details, notes, attendees, agenda, minutes and todos "
                   "separated by commas, not '"
                << EscapedArgument(*e.sections) << "'\n";
            return krx::tool::Usage;
        }
        request.sections = *sections;
    }
    request.dir = e.dir;
    // The days go along as typed besides their parsed parts.
    request.fromText = *e.from;
    request.toText = *e.to;
    request.format = e.format;
    request.pdfA = e.pdfA;
    request.target = e.target;
    return krx::tool::ExportBookCommand(request, err);
}

// Both strings are non-empty and do not start with a dash once ParseImport has returned them.
struct ImportArgs {
    QString dir, file;
    bool json = false;
};

// import DIR FILE [--json], the option anywhere after the command.
std::optional<ImportArgs> ParseImport(const QStringList& args) {
    if (args.isEmpty() || args[0] != "import") return std::nullopt;
    ImportArgs parsed;
    QStringList positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // A second --json fails the first test, then the second one for its dash, and so the whole
        // line is refused. The same holds for a lone "-", so the calendar cannot be read from
        // standard input this way.
        if (args[i] == "--json" && !parsed.json) parsed.json = true;
        else if (!args[i].isEmpty() && !args[i].startsWith('-')) positional << args[i];
        else return std::nullopt;
    }
    // The order decides the meaning: folder first, then file.
    if (positional.size() != 2) return std::nullopt;
    parsed.dir = positional[0];
    parsed.file = positional[1];
    return parsed;
}

struct ListArgs {
    bool json = false, byDate = false;
    QString dir;
};

// After ParseSearch, `words` holds at least one entry, in the order typed.
struct SearchArgs {
    QString dir;
    QStringList words;
    bool json = false;
};

// search DIR WORDS... [--json]: --json anywhere after the command, "--"
// ending the options (so that "--json" can be searched for); every other
// argument after DIR is a word, also one that starts with "-".
std::optional<SearchArgs> ParseSearch(const QStringList& args) {
    if (args.isEmpty() || args[0] != "search") return std::nullopt;
    SearchArgs parsed;
    QStringList rest;
    // Turned off by the first "--", which is itself dropped.
    bool options = true;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // Only the first "--" and the first --json before it are special. "search DIR -- --json"
        // looks for the word --json, and a second "--" or a repeated --json becomes a word as well
        // instead of an error.
        if (options && args[i] == "--") options = false;
        else if (options && args[i] == "--json" && !parsed.json) parsed.json = true;
        else rest << args[i];
    }
    // One folder and at least one word must be left. The folder is the first argument that is not
    // an option, so "search --json DIR word" works too; it may not start with a dash, even after
    // "--".
    if (rest.size() < 2 || rest[0].isEmpty() || rest[0].startsWith('-')) return std::nullopt;
    // Removes the folder from the list, so that what remains is just the words.
    parsed.dir = rest.takeFirst();
    parsed.words = rest;
    return parsed;
}

// `date` keeps the raw text; main parses it, so that a malformed date gets its own message and not
// the general complaint about the command line.
struct FollowupArgs {
    QString dir, id;
    std::optional<QString> date;
};

// followup DIR ID [--date D], the option before or after the two.
std::optional<FollowupArgs> ParseFollowup(const QStringList& args) {
    if (args.isEmpty() || args[0] != "followup") return std::nullopt;
    FollowupArgs parsed;
    QStringList positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // With nothing after it, or given twice, --date reaches the last branch and the line is
        // refused.
        if (args[i] == "--date" && i + 1 < args.size() && !parsed.date) {
            parsed.date = args[++i];
        } else if (!args[i].isEmpty() && !args[i].startsWith('-')) {
            positional << args[i];
        } else {
            return std::nullopt;
        }
    }
    // Too few or too many names are refused here, before anything is written to the folder.
    if (positional.size() != 2) return std::nullopt;
    parsed.dir = positional[0];
    parsed.id = positional[1];
    return parsed;
}

// "YYYY-MM-DDTHH:MM", a date that exists; nothing otherwise.
std::optional<krx::OleDateTime> ParseMinute(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // The pattern accepts any two digits, so an hour of 99 gets this far; the comparison with the
    // converted date below is what enforces the ranges. The seconds are fixed at 0 and must come
    // back as 0 too.
    const krx::DateParts parts{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                               m.captured(4).toInt(), m.captured(5).toInt(), 0};
    const krx::OleDateTime date = krx::OleDateTime::FromParts(parts);
    // Fields out of range (a 30th of February) would otherwise roll over.
    if (!date.isValid() || date.parts() != parts) return std::nullopt;
    return date;
}

// A DIR that looks like an option is a mistyped option (a folder named
// so can still be given as ./-name).
bool IsDir(const QString& arg) { return !arg.isEmpty() && !arg.startsWith('-'); }

// The options a command takes before its folder.
QStringList OptionsOf(const QString& command) {
    // ParseList accepts exactly these, and Complaint uses the same lists to name an unknown
    // option. Commands that are not listed get an empty list, so for check every option is
    // reported as unknown.
    if (command == "list") return {"--json", "--by-date"};
    if (command == "show") return {"--json"};
    if (command == "todos") return {"--all", "--json"};
    return {};
}

// list [--json] [--by-date] DIR, and todos [--json] [--all] DIR, the
// options in either order (`byDate` stands for --all there).
std::optional<ListArgs> ParseList(const QStringList& args, const QString& command) {
    if (args.isEmpty() || args[0] != command) return std::nullopt;
    ListArgs parsed;
    qsizetype i = 1;
    // Stops at the first argument without a leading dash, which has to be the folder.
    for (; i < args.size() && args[i].startsWith('-'); ++i) {
        // Everything but --json is mapped to `byDate` for now, even a misspelt option, so the next
        // line must test the name before the switch is set.
        bool& option = args[i] == "--json" ? parsed.json : parsed.byDate;
        if (!OptionsOf(command).contains(args[i]) || option) return std::nullopt;
        option = true;
    }
    // The folder must be the last argument. When only options were given, `i` equals the size and
    // the first test returns before args[i] is read.
    if (i + 1 != args.size() || !IsDir(args[i])) return std::nullopt;
    parsed.dir = args[i];
    return parsed;
}

// What was wrong with a command line that matched no form of the usage.
// Arguments are echoed escaped: they may hold anything.
QString Complaint(const QStringList& args) {
    using krx::tool::EscapedArgument;
    // Must come first, as everything below reads args[0].
    if (args.isEmpty()) return QStringLiteral("no command given");
    const QStringList options = OptionsOf(args[0]);
    bool leading = true;  // still in the options before the folder
    // Starts at the command itself, so that a mistyped --help is reported as an unknown option and
    // not as an unknown command.
    for (qsizetype i = 0; i < args.size(); ++i) {
        // These commands take options in other places or with values, which the test below would
        // wrongly call unknown. They get a message of their own after the loop.
        if (args[0] == "export" || args[0] == "followup" || args[0] == "search" || args[0] == "import" || args[0] == "sync") break;
        if (i > 0 && !args[i].startsWith('-')) leading = false;
        // An option is fine only between the command and the folder. For "list DIR --json" the
        // folder ends the leading part, so --json is named as the unknown option, while "list
        // --json --json DIR" passes here and gets the general message at the end.
        if (args[i].startsWith('-') && !(i > 0 && leading && options.contains(args[i]))) {
            return QStringLiteral("unknown option '%1'").arg(EscapedArgument(args[i]));
        }
    }
    if (args[0] == "export") return QStringLiteral("'export' takes a folder, a meeting id, --format pdf|html|ics and -o FILE, or a folder, --from, --to, --format pdf|html|md|ics and -o FILE");
    if (args[0] == "import") return QStringLiteral("'import' takes a folder, an iCalendar file and optionally --json");
    if (args[0] == "followup") return QStringLiteral("'followup' takes a folder, a meeting id and optionally --date YYYY-MM-DDTHH:MM");
    if (args[0] == "search") return QStringLiteral("'search' takes a folder and at least one word, and optionally --json");
    if (args[0] == "sync") {
        return QStringLiteral("'sync' takes a folder and --url URL, and --user NAME with --password-file FILE together");
    }
    if (args[0] != "list" && args[0] != "check" && args[0] != "show" && args[0] != "todos") {
        return QStringLiteral("unknown command '%1'").arg(EscapedArgument(args[0]));
    }
    if (args[0] == "show") return QStringLiteral("'show' takes one folder and one meeting id");
    return QStringLiteral("'%1' takes one folder").arg(args[0]);
}

}  // namespace

// Tries the forms of the usage one after another and returns the exit status of the first that
// matches. Each parser gives nothing unless the first argument is its own command, so a line that
// fits none of them falls through to the complaint at the end.
int main(int argc, char** argv) {
    // A file-size limit must make a write fail with EFBIG, to be reported
    // with the old file kept, not kill the tool without a word.
    ::signal(SIGXFSZ, SIG_IGN);
    // Exports draw text (the PDF), which needs the GUI application; the tool
    // never shows a window, so it draws off screen whatever the session is.
    std::unique_ptr<QCoreApplication> app;
    // Looks at argv directly, because the kind of application must be chosen before Qt can supply
    // the argument list.
    if (argc > 1 && std::strcmp(argv[1], "export") == 0) {
        // Must be set before the application is constructed, as that is when Qt picks its platform
        // plugin. Without it an export would need a display and fail in a cron job or over a plain
        // remote login.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        // The other commands do without the GUI part and its platform plugin.
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    // Drops the program's name, so args[0] is the command from here on.
    args.removeFirst();

    // Recognised only as the sole argument; with anything after it, --help ends in the complaint.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return krx::tool::Ok;
    }
    if (args.size() == 1 && (args[0] == "--version" || args[0] == "-v")) {
        out << "kestrix-tool " << KRX_VERSION << '\n';
        return krx::tool::Ok;
    }
    // check has no options, so its shape is tested here without a parser.
    if (args.size() == 2 && args[0] == "check" && IsDir(args[1])) {
        return krx::tool::CheckCommand(args[1], out, err);
    }
    if (const std::optional<ListArgs> l = ParseList(args, "list")) {
        return krx::tool::ListCommand(l->dir, l->json, l->byDate, out, err);
    }
    if (const std::optional<ListArgs> t = ParseList(args, "todos")) {
        // The two switches are in the opposite order to those of ListCommand above. Both are bool,
        // so the compiler would not notice a swap.
        return krx::tool::TodosCommand(t->dir, t->byDate, t->json, out, err);
    }
    if (const std::optional<FollowupArgs> f = ParseFollowup(args)) {
        std::optional<krx::OleDateTime> date;
        // Assigns and tests in one step. Without --date the test is skipped and `date` stays
        // empty, which tells FollowupCommand that none was given; text that does not parse stops
        // here and is never treated as absent.
        if (f->date && !(date = ParseMinute(*f->date))) {
            err << "kestrix-tool: '--date' takes a date as YYYY-MM-DDTHH:MM, not '"
                << krx::tool::EscapedArgument(*f->date) << "'\n";
            return krx::tool::Usage;
        }
        return krx::tool::FollowupCommand(f->dir, f->id, date, out, err);
    }
    if (const std::optional<ImportArgs> i = ParseImport(args)) {
        return krx::tool::ImportCommand(i->dir, i->file, i->json, out, err);
    }
    // The id is refused when it starts with a dash, so "show DIR --json" is not taken for a
    // meeting called --json.
    if (args.size() == 3 && args[0] == "show" && IsDir(args[1]) && !args[2].startsWith('-')) {
        return krx::tool::ShowCommand(args[1], args[2], false, out, err);
    }
    // --json is accepted only directly before the folder, as the usage shows it.
    if (args.size() == 4 && args[0] == "show" && args[1] == "--json" && IsDir(args[2]) && !args[3].startsWith('-')) {
        return krx::tool::ShowCommand(args[2], args[3], true, out, err);
    }
    if (const std::optional<SearchArgs> s = ParseSearch(args)) {
        return krx::tool::SearchCommand(s->dir, s->words, s->json, out, err);
    }
    if (const std::optional<krx::tool::SyncArgs> s = krx::tool::ParseSync(args)) {
        return krx::tool::SyncCommand(*s, out, err);
    }
    if (const std::optional<ExportArgs> e = ParseExport(args)) {
        // The export calls get no `out`, only `err` for messages; the target in the arguments says
        // where the document goes.
        if (e->book()) return ExportBook(*e, err);
        return krx::tool::ExportCommand(e->dir, e->id, e->format, e->target, err);
    }
    // The specific complaint comes before the long usage text, and both go to standard error, so a
    // script reading standard output gets nothing from a wrong line.
    err << "kestrix-tool: " << Complaint(args) << "\n\n" << kUsage;
    return krx::tool::Usage;
}
