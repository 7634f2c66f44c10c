// kestrix-tool: a command-line companion for scripts, backups and checks.
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

#include "commands.h"

namespace {

const char kUsage[] =
    "Usage: kestrix-tool list [--json] DIR\n"
    "       kestrix-tool check DIR\n"
    "       kestrix-tool show [--json] DIR ID\n"
    "       kestrix-tool --help | --version\n"
    "\n"
    "  list   prints the meetings of DIR in the program's order (--json: as JSON)\n"
    "  check  prints each damaged or unsafe meeting or item file of DIR;\n"
    "         exit status 0 when all are sound, 1 when any is damaged,\n"
    "         2 when DIR cannot be read; also lists the temporary files that\n"
    "         interrupted saves left (they do not change the exit status)\n"
    "  show   prints the report of meeting ID as the program shows it, one row\n"
    "         a line: the row kind, a tab, the first line and, after \" / \",\n"
    "         the second line (--json: an array of {kind, lines}); an ID that is\n"
    "         not stored gives the blank report; exit status 1 when an item file\n"
    "         is damaged, 2 when DIR cannot be read or ID cannot name a file\n";

// What was wrong with a command line that matched no form of the usage.
QString Complaint(const QStringList& args) {
    if (args.isEmpty()) return QStringLiteral("no command given");
    for (qsizetype i = 0; i < args.size(); ++i) {
        const bool jsonAllowed = i == 1 && (args[0] == "list" || args[0] == "show");
        if (args[i].startsWith('-') && !(jsonAllowed && args[i] == "--json")) {
            return QStringLiteral("unknown option '%1'").arg(args[i]);
        }
    }
    if (args[0] != "list" && args[0] != "check" && args[0] != "show") {
        return QStringLiteral("unknown command '%1'").arg(args[0]);
    }
    if (args[0] == "show") return QStringLiteral("'show' takes one folder and one meeting id");
    return QStringLiteral("'%1' takes one folder").arg(args[0]);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();

    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return krx::tool::Ok;
    }
    if (args.size() == 1 && (args[0] == "--version" || args[0] == "-v")) {
        out << "kestrix-tool " << KRX_VERSION << '\n';
        return krx::tool::Ok;
    }
    // A DIR that looks like an option is a mistyped option (a folder named
    // so can still be given as ./-name).
    auto isDir = [](const QString& arg) { return !arg.isEmpty() && !arg.startsWith('-'); };
    if (args.size() == 2 && args[0] == "check" && isDir(args[1])) {
        return krx::tool::CheckCommand(args[1], out, err);
    }
    if (args.size() == 2 && args[0] == "list" && isDir(args[1])) {
        return krx::tool::ListCommand(args[1], false, out, err);
    }
    if (args.size() == 3 && args[0] == "list" && args[1] == "--json" && isDir(args[2])) {
        return krx::tool::ListCommand(args[2], true, out, err);
    }
    if (args.size() == 3 && args[0] == "show" && isDir(args[1]) && !args[2].startsWith('-')) {
        return krx::tool::ShowCommand(args[1], args[2], false, out, err);
    }
    if (args.size() == 4 && args[0] == "show" && args[1] == "--json" && isDir(args[2]) && !args[3].startsWith('-')) {
        return krx::tool::ShowCommand(args[2], args[3], true, out, err);
    }
    err << "kestrix-tool: " << Complaint(args) << "\n\n" << kUsage;
    return krx::tool::Usage;
}
