#pragma once
// A follow-up meeting: a new meeting made from an existing one, carrying
// over what the next meeting needs (who comes, what is discussed, what is
// still to be done).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "itemfiles.h"
#include "meeting.h"
#include "storestatus.h"

namespace krx {

class MeetingStore;

// What a follow-up holds before it is stored; the record has no id yet.
struct FollowUp {
    MeetingRecord record;
    std::vector<AgendaItem> agenda;
    std::vector<std::string> attendees;
    std::vector<TodoItem> todos;
};

// The follow-up of `source` at `date` (one week after the source, same time,
// when not given): the same title, venue, presided by, icon and attendees;
// the agenda moved by the same offset as the meeting (a time that is not a
// valid date, or any time when the source has no valid date, stays as it
// is); only the todos that are not done. The notes read "Follow-up of
// <title>, <shortDate>", `shortDate` being the source's date as the caller
// shows it (UTF-8; empty when it has none, and the comma goes too); the
// title is taken as it is shown. Nullopt when no date
// is given and the source has no valid date to count a week from.
std::optional<FollowUp> MakeFollowUp(const MeetingRecord& source, const std::vector<AgendaItem>& agenda,
                                     const std::vector<std::string>& attendees, const std::vector<TodoItem>& todos,
                                     std::optional<OleDateTime> date, std::string_view shortDate);

// Why AddFollowUp made nothing.
enum class FollowUpProblem { None, UnknownMeeting, DamagedList, NoDate, WriteFailed };

struct FollowUpResult {
    MeetingId id;  // the new meeting; empty when nothing was made
    FollowUpProblem problem = FollowUpProblem::None;
    StoreStatus status;  // the file concerned and the reason, when not made
};

// Reads meeting `sourceId` (the exact key) and its lists from `store`, makes
// its follow-up and stores it under a new id. The new meeting and its lists
// are written as one whole: on a failure nothing of it is left, and a kill
// part way leaves an interrupted add, which the program offers to keep or
// remove. The source is not changed. Nothing is made when the source is
// unknown, when its agenda, attendee or todo file is damaged (what follows
// the break would be lost without a word), when there is no date to count
// from, or when a write fails.
FollowUpResult AddFollowUp(MeetingStore& store, std::string_view sourceId, std::optional<OleDateTime> date,
                           std::string_view shortDate);

}  // namespace krx
