#include "controls/meetingcommands.h"

#include "res/commandids.h"

namespace krx {

void RunMeetingCommand(MeetingCommands& commands, int command, const std::string& meetingId,
                       const OleDateTime& addDate) {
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
    default: break;
    }
}

}  // namespace krx
