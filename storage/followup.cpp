#include "followup.h"

#include "meetingstore.h"
#include "textcodec.h"

namespace krx {

std::optional<FollowUp> MakeFollowUp(const MeetingRecord& source, const std::vector<AgendaItem>& agenda,
                                     const std::vector<std::string>& attendees, const std::vector<TodoItem>& todos,
                                     std::optional<OleDateTime> date, std::string_view shortDate) {
    if (!date) {
        if (!source.date.parts()) return std::nullopt;
        date = source.date.addDays(7);
    }
    FollowUp follow;
    MeetingRecord& r = follow.record;
    r.date = *date;
    r.title = source.title;
    r.venue = source.venue;
    r.presidedBy = source.presidedBy;
    r.iconIndex = source.iconIndex;
    // New text is UTF-8, and so is the caller's date: an older title in
    // another encoding is taken as it is shown, so the notes are one encoding.
    // A source without a date has no date text: the notes then name the title alone.
    r.notes = "Follow-up of " + ShownUtf8(source.title);
    if (!shortDate.empty()) r.notes += ", " + std::string(shortDate);

    const std::optional<long long> offset = date->secondsSince(source.date);
    follow.agenda = agenda;
    if (offset) {
        for (AgendaItem& item : follow.agenda) {
            if (const std::optional<OleDateTime> moved = item.time.addSeconds(*offset)) item.time = *moved;
        }
    }
    follow.attendees = attendees;
    for (const TodoItem& todo : todos) {
        if (todo.done == 0) follow.todos.push_back(todo);
    }
    return follow;
}

FollowUpResult AddFollowUp(MeetingStore& store, std::string_view sourceId, std::optional<OleDateTime> date,
                           std::string_view shortDate) {
    FollowUpResult result;
    auto fail = [&](FollowUpProblem problem, std::string path, std::string message) {
        result.problem = problem;
        result.status = StoreStatus{false, std::move(path), std::move(message)};
        return result;
    };
    const MeetingRecord source = store.Lookup(sourceId);
    if (source.isBlank()) return fail(FollowUpProblem::UnknownMeeting, std::string(sourceId), "no such meeting");

    const ItemList<AgendaItem> agenda = store.ReadAgenda(source.id);
    const ItemList<std::string> attendees = store.ReadAttendees(source.id);
    const ItemList<TodoItem> todos = store.ReadTodos(source.id);
    const std::string dir = store.workingDirectory();
    if (agenda.damaged) return fail(FollowUpProblem::DamagedList, ItemFileName(dir, ItemKind::Agenda, source.id), agenda.error);
    if (attendees.damaged)
        return fail(FollowUpProblem::DamagedList, ItemFileName(dir, ItemKind::Attendees, source.id), attendees.error);
    if (todos.damaged) return fail(FollowUpProblem::DamagedList, ItemFileName(dir, ItemKind::Todos, source.id), todos.error);

    const std::optional<FollowUp> follow =
        MakeFollowUp(source, agenda.items, attendees.items, todos.items, date, shortDate);
    if (!follow) return fail(FollowUpProblem::NoDate, store.MeetingFilePath(source.id), "the meeting has no valid date");

    // The mark stays until the lists are written too, so that a kill in
    // between is found as an interrupted add, not taken as a finished one.
    StoreStatus status;
    const MeetingId id = store.BeginAdding(follow->record, &status);
    if (id.empty()) return fail(FollowUpProblem::WriteFailed, status.path, status.message);
    MeetingChange lists;
    // Only lists with entries: a meeting without an agenda has no agenda file.
    if (!follow->agenda.empty()) lists.agenda = follow->agenda;
    if (!follow->attendees.empty()) lists.attendees = follow->attendees;
    if (!follow->todos.empty()) lists.todos = follow->todos;
    if (!lists.empty()) {
        status = store.CommitMeeting(id, lists);
        if (!status) {
            store.DeleteMeeting(id);
            return fail(FollowUpProblem::WriteFailed, status.path, status.message);
        }
    }
    store.FinishAdding(id);
    result.id = id;
    result.status = StoreStatus{true, store.MeetingFilePath(id), {}};
    return result;
}

}  // namespace krx
