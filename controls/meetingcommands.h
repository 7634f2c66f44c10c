#pragma once
// What a view may ask of the program about meetings. The views read the
// meetings themselves (a const store); every change goes through here, so the
// frame decides what the user is asked and what is redrawn.
#include <QString>
#include <string>

#include "storage/itemfiles.h"
#include "storage/oledate.h"
#include "storage/storestatus.h"

namespace krx {

class MeetingCommands {
public:
    virtual ~MeetingCommands() = default;

    // Opens the meeting sheet for a new meeting at `date`.
    virtual void AddMeetingAt(const OleDateTime& date) = 0;
    virtual void ModifyMeetingById(const std::string& id) = 0;
    // Asks first; deletes the meeting and its item files on Yes.
    virtual void DeleteMeetingById(const std::string& id) = 0;
    virtual void ViewMeeting(const std::string& id) = 0;
    virtual void AddToQuickView(const std::string& id) = 0;
    // Asks where to save the meeting and writes the export there.
    virtual void ExportMeetingById(const std::string& id) = 0;
    // Hands the meeting as a PDF to the desktop's mail composer.
    virtual void SendMeetingById(const std::string& id) { (void)id; }
    // Moves a meeting to `date` (a drop). A failure is reported to the user;
    // false then, and the meeting keeps its old date.
    virtual bool RescheduleMeeting(const std::string& id, const OleDateTime& date) = 0;
    // Opens the Modify sheet on the meeting's todo page with its todo
    // `index` (its place in the file) selected.
    virtual void ModifyMeetingTodo(const std::string& id, int index) {
        (void)index;
        ModifyMeetingById(id);
    }
    // Sets the priority and done flag of todo `index` of meeting `id`, as
    // long as it still holds `was`. A failure is reported to the user; false then.
    virtual bool SetTodoState(const std::string& id, std::size_t index, const TodoItem& was, std::int32_t priority,
                              std::int32_t done) {
        (void)id, (void)index, (void)was, (void)priority, (void)done;
        return false;
    }
    // Opens the Add wizard filled with the follow-up of meeting `id`.
    virtual void AddFollowUpMeeting(const std::string& id) { (void)id; }
};

// Where a new meeting opens when the calendar shows `shownDay` and the
// clock says `now`: on that day at 09:00, or today at the next whole hour
// (the current minute when that hour would be tomorrow's). Seconds are 0.
OleDateTime NewMeetingStart(const OleDateTime& shownDay, const OleDateTime& now);

// What the user is told when a meeting moved but its agenda could not
// follow (`status` is the agenda's failed write).
QString AgendaNotMovedText(const StoreStatus& status);

// The context-menu dispatch the calendar modes share: Add at `addDate`, the
// other commands on `meetingId` (nothing when it is empty).
void RunMeetingCommand(MeetingCommands& commands, int command, const std::string& meetingId,
                       const OleDateTime& addDate);

}  // namespace krx
