// kestrix-tool followup: the one command that writes to the folder.
#include <QTextStream>

#include "commands.h"
#include "document/datetext.h"
#include "output.h"
#include "storage/followup.h"
#include "storage/meetingstore.h"

namespace krx::tool {

// Prints only the new id on `out`, so a script can capture it; messages go to `err`. An empty
// `date` is passed on as it is and leaves the day to AddFollowUp.
int FollowupCommand(const QString& dir, const QString& id, const std::optional<OleDateTime>& date,
                    QTextStream& out, QTextStream& err) {
    const std::string folder = FileNameBytes(dir);
    MeetingStore store([&] { return folder; });
    const FoundMeeting found = FindMeeting(store, dir, id, err);
    // A blank record means there is no meeting to follow up. FindMeeting has chosen the exit code,
    // which is passed on before AddFollowUp is called.
    if (found.record.isBlank()) return found.exitCode;
    const MeetingRecord& source = found.record;
    const std::string& meetingId = source.id;
    // The notes name the meeting's date as the program shows it.
    const FollowUpResult made = AddFollowUp(store, meetingId, date, ShortDateUtf8(source.date));
    switch (made.problem) {
        case FollowUpProblem::None:
            out << EscapedName(made.id) << '\n';
            return Ok;
        case FollowUpProblem::UnknownMeeting:
            err << "kestrix-tool: no meeting " << EscapedArgument(id) << " in " << EscapedArgument(dir) << '\n';
            return Failed;
        case FollowUpProblem::DamagedList:
            err << "kestrix-tool: " << EscapedName(made.status.path) << ": damaged item file: "
                << QString::fromStdString(made.status.message) << "; no follow-up made\n";
            return Damaged;
        case FollowUpProblem::NoDate:
            err << "kestrix-tool: meeting " << EscapedArgument(id)
                << " has no valid date to count a week from; give one with --date\n";
            return Failed;
        // The message is decoded in the locale's encoding here, while that of a damaged list is
        // taken as UTF-8; the two cases must not be merged without keeping that difference.
        case FollowUpProblem::WriteFailed:
            err << "kestrix-tool: cannot write " << EscapedName(made.status.path) << ": "
                << QString::fromLocal8Bit(made.status.message) << "; no follow-up made\n";
            return Failed;
    }
    // Reached only by a value without a case above. With no default label, the compiler can warn
    // when a new problem is left out.
    return Failed;
}

}  // namespace krx::tool
