/*
 * Picks the start time of a new meeting, words the message about an agenda left behind, and turns
 * a menu's command id into a call on MeetingCommands. Nothing here changes a meeting itself.
 */
#include "controls/meetingcommands.h"

#include <QFile>

#include "controls/text.h"
#include "res/commandids.h"

namespace krx {

OleDateTime NewMeetingStart(const OleDateTime& shownDay, const OleDateTime& now) {
    const auto day = shownDay.parts();
    const auto clock = now.parts();
    // With no valid day shown, the clock alone decides, cut to the minute; an invalid clock is
    // passed back as it is.
    if (!day) return now.isValid() ? now.withTime(now.hour(), now.minute(), 0) : now;
    if (!clock || !shownDay.sameDay(now)) return OleDateTime::FromParts(day->year, day->month, day->day, 9, 0, 0);
    // At 14:20 today this gives 15:00; at 23:40 the next line keeps 23:40, so the meeting stays on
    // the shown day.
    if (clock->hour < 23) return OleDateTime::FromParts(day->year, day->month, day->day, clock->hour + 1, 0, 0);
    return OleDateTime::FromParts(day->year, day->month, day->day, clock->hour, clock->minute, 0);
}

QString AgendaNotMovedText(const StoreStatus& status) {
    // Both values go into one arg call, so a "%2" within the file name is not taken for a
    // placeholder.
    return QStringLiteral("The meeting was moved, but its agenda could not be moved with it: the agenda items "
                          "keep their old times.\n\nFile: %1\nReason: %2")
        .arg(QFile::decodeName(QByteArray::fromStdString(status.path)), DisplayText(status.message));
}

void RunMeetingCommand(MeetingCommands& commands, int command, const std::string& meetingId,
                       const OleDateTime& addDate) {
    // Add comes before the check for an empty id because it needs only a date.
    if (command == cmd::kAdd) {
        commands.AddMeetingAt(addDate);
        return;
    }
    if (meetingId.empty()) return;
    // A copy: the command may refresh the view that owns `meetingId`.
    const std::string id = meetingId;
    switch (command) {
    case cmd::kModify: commands.ModifyMeetingById(id); break;
    case cmd::kDelete: commands.DeleteMeetingById(id); break;
    case cmd::kView: commands.ViewMeeting(id); break;
    case cmd::kAddToQuickView: commands.AddToQuickView(id); break;
    case cmd::kExportMeeting: commands.ExportMeetingById(id); break;
    case cmd::kFollowUpMeeting: commands.AddFollowUpMeeting(id); break;
    case cmd::kSendByEmail: commands.SendMeetingById(id); break;
    default: break;
    }
}

}  // namespace krx
