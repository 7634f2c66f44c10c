// kestrix-tool sync: brings a folder and a CalDAV calendar collection to
// the same meetings.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "commands.h"
#include "output.h"
#include "storage/meetingstore.h"
#include "sync/davclient.h"
#include "sync/syncengine.h"

namespace krx::tool {

namespace {

void PrintIds(const char* what, const std::vector<MeetingId>& ids, QTextStream& out) {
    for (const MeetingId& id : ids) out << what << ' ' << EscapedName(id) << '\n';
}

// The password is the file's first line; it is never echoed.
bool ReadPassword(const QString& file, QString& password, QTextStream& err) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        err << "kestrix-tool: cannot read the password file " << EscapedArgument(file) << ": " << in.errorString() << '\n';
        return false;
    }
    // At most 64 KiB of the line are read. The loop then takes off "\n" as well as "\r\n", while
    // blanks stay part of the password. An empty file gives an empty password and still counts as
    // read.
    QByteArray line = in.readLine(64 * 1024);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    password = QString::fromUtf8(line);
    return true;
}

// Only plain files count, not folders with such a name. A folder that does not exist lists nothing
// and gives false, so SyncCommand can ask about the inner folder without checking for it first.
bool HoldsMeetings(const QString& dir) {
    return !QDir(dir).entryList({QStringLiteral("*.mtg"), QStringLiteral("*.MTG")}, QDir::Files).isEmpty();
}

}  // namespace

// sync DIR --url URL [--user NAME --password-file FILE] [--ca-file FILE],
// the options in any order after the command, each at most once.
std::optional<SyncArgs> ParseSync(const QStringList& args) {
    if (args.isEmpty() || args[0] != "sync") return std::nullopt;
    SyncArgs parsed;
    QStringList positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // Points at the field this argument fills, or is null when the argument is not one of the
        // four option names.
        QString* option = args[i] == "--url"             ? &parsed.url
                          : args[i] == "--user"          ? &parsed.user
                          : args[i] == "--password-file" ? &parsed.passwordFile
                          : args[i] == "--ca-file"       ? &parsed.caFile
                                                         : nullptr;
        // A field that is already filled makes the test fail, which is how a repeated option is
        // refused. An option at the very end, or one followed by an empty value, is refused too.
        // Taking the value moves i on, so it is not read again as the folder.
        if (option && i + 1 < args.size() && option->isEmpty() && !args[i + 1].isEmpty()) {
            *option = args[++i];
        } else if (!option && !args[i].isEmpty() && !args[i].startsWith('-')) {
            positional << args[i];
        } else {
            return std::nullopt;
        }
    }
    // A password without a name (or a name without a password) is a mistake.
    if (positional.size() != 1 || parsed.url.isEmpty() || parsed.user.isEmpty() != parsed.passwordFile.isEmpty()) {
        // The two isEmpty() results differ when just one of name and password file is given. "sync
        // a b --url U" also ends here, as it names two folders.
        return std::nullopt;
    }
    parsed.dir = positional[0];
    return parsed;
}

// Checks the arguments from the cheapest on and returns Usage at the first that fails, so no sync
// starts with a bad URL, password file or folder. Only after that are the client and the store
// built and handed to RunSync.
int SyncCommand(const SyncArgs& args, QTextStream& out, QTextStream& err) {
    sync::DavOptions options;
    // Strict mode leaves a malformed address invalid for the check below, where Qt's default mode
    // would try to repair it.
    options.collection = QUrl(args.url, QUrl::StrictMode);
    options.user = args.user;
    options.caFile = args.caFile;
    if (!options.collection.isValid()) {
        err << "kestrix-tool: " << EscapedArgument(args.url) << " is not a URL\n";
        return Usage;
    }
    // Without a password file ReadPassword is not called and the password stays unset. On failure
    // it has already written its own message.
    if (!args.passwordFile.isEmpty() && !ReadPassword(args.passwordFile, options.password, err)) return Usage;
    const QFileInfo folder(args.dir);
    if (!folder.isDir()) {
        err << "kestrix-tool: " << EscapedArgument(args.dir) << " is not a folder\n";
        return Usage;
    }
    // Meetings received into the folder the user picked would be lost to the
    // program, which reads its "Meeting Files" folder inside.
    const QString inner = args.dir + QStringLiteral("/Meeting Files");
    // Both halves are needed: a folder without meetings is accepted as long as the inner one has
    // none either, so a first sync can fill an empty folder.
    if (!HoldsMeetings(args.dir) && HoldsMeetings(inner)) {
        err << "kestrix-tool: " << EscapedArgument(args.dir) << " holds no meeting files; sync its \"Meeting Files\" folder: "
            << EscapedArgument(inner) << '\n';
        return Usage;
    }
    sync::DavClient client(options);
    if (!client.setupError().isEmpty()) {
        err << "kestrix-tool: " << client.setupError() << '\n';
        return Usage;
    }
    const std::string dir = FileNameBytes(args.dir);
    MeetingStore store([&] { return dir; });
    // The folder is loaded into the store before RunSync works with it; a failed load ends the
    // command before any syncing.
    if (!LoadFolder(store, args.dir, err)) return Usage;

    const sync::SyncResult result = sync::RunSync(store, client);
    // The summary is printed whatever the outcome, so a run that broke off still tells which
    // meetings it had already changed.
    const sync::SyncSummary& s = result.summary;
    PrintIds("sent", s.sent, out);
    PrintIds("received", s.received, out);
    PrintIds("deleted here", s.deletedHere, out);
    PrintIds("deleted there", s.deletedThere, out);
    // Each pair holds the meeting first and its copy second; the line names them the other way
    // round.
    for (const auto& [meeting, copy] : s.conflictCopies) {
        out << "conflict copy " << EscapedName(copy) << " of " << EscapedName(meeting) << '\n';
    }
    for (const std::string& skipped : s.skipped) out << "skipped " << EscapedName(skipped) << '\n';
    for (const std::string& error : s.errors) err << "kestrix-tool: not synced: " << EscapedName(error) << '\n';
    // A finished run prints its totals even when they are all zero. A run that stopped early
    // prints them only if a meeting was sent, received or deleted, so a server that never answered
    // gives just the error.
    if (result.outcome == sync::SyncOutcome::Done || !s.sent.empty() || !s.received.empty() || !s.deletedHere.empty() ||
        !s.deletedThere.empty())
        out << s.sent.size() << " sent, " << s.received.size() << " received, " << s.deletedHere.size() << " deleted here, "
        << s.deletedThere.size() << " deleted there, " << s.conflictCopies.size() << " conflict copies\n";
    switch (result.outcome) {
        case sync::SyncOutcome::Done:
            // A run can reach its end and still have single meetings that failed; those make the
            // exit code Failed.
            return s.errors.empty() ? Ok : Failed;
        case sync::SyncOutcome::Unreachable:
            err << "kestrix-tool: the server cannot be reached: " << result.message << '\n';
            return Unreachable;
        case sync::SyncOutcome::Unauthorized:
            err << "kestrix-tool: " << result.message << '\n';
            // A refused login shares its exit code with an unreachable server; only the message
            // tells them apart.
            return Unreachable;
        case sync::SyncOutcome::NotCalendar:
            err << "kestrix-tool: " << result.message << '\n';
            return Usage;
        case sync::SyncOutcome::LocalFailure:
            err << "kestrix-tool: " << result.message << '\n';
            return Failed;
    }
    // Each case above returns, so this is reached only by an outcome that none of them names.
    return Failed;
}

}  // namespace krx::tool
