// The frame's part in the todos of every meeting and in follow-up meetings:
// View > Todos, the todo writes of that list (each one a change Undo takes
// back), opening a meeting on its todo page, and Meeting > New Follow-up
// Meeting.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "calendar/calendarpage.h"
#include "controls/text.h"
#include "document/datetext.h"
#include "editor/meetingsheet.h"
#include "res/commandids.h"
#include "res/dialogs.h"
#include "res/strings.h"
#include "shell/mainframe.h"
#include "shell/meetinghistory.h"
#include "shell/storemessages.h"
#include "storage/followup.h"

namespace krx {

namespace {
// The match is exact and takes in the mnemonic, so "&Meeting" finds the menu and "Meeting" would
// not. Null comes back when no title matches, and also when the matching entry has no menu of its
// own.
QMenu* MenuNamed(QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions())
        if (a->text() == title) return a->menu();
    return nullptr;
}
}  // namespace

void CMainFrame::SetUpTodos() {
    auto* todos = new QAction(QStringLiteral("&Todos"), this);
    todos->setData(cmd::kShowTodos);
    todos->setCheckable(true);
    todos->setStatusTip(QStringLiteral("Show the todos of every meeting"));
    actions_.insert(cmd::kShowTodos, todos);
    connect(todos, &QAction::triggered, this, [this] { RunCommand(cmd::kShowTodos); });
    // Beside the calendar's four modes, and one of their group.
    if (QAction* month = action(cmd::kShowMonth)) {
        if (month->actionGroup()) month->actionGroup()->addAction(todos);
        const QList<QObject*> holders = month->associatedObjects();
        for (QObject* holder : holders)
            if (auto* menu = qobject_cast<QMenu*>(holder)) menu->addAction(todos);
    }

    auto* followUp = new QAction(QStringLiteral("New &Follow-up Meeting..."), this);
    followUp->setData(cmd::kFollowUpMeeting);
    followUp->setStatusTip(QStringLiteral("Add a meeting a week after the selected one, with its open todos"));
    actions_.insert(cmd::kFollowUpMeeting, followUp);
    connect(followUp, &QAction::triggered, this, [this] { RunCommand(cmd::kFollowUpMeeting); });
    if (QMenu* meeting = MenuNamed(menuBar(), QStringLiteral("&Meeting"))) {
        // Right under Add, the other command that makes a meeting.
        const QList<QAction*> items = meeting->actions();
        // The position is -1 when Add is not in this menu. With Add at 0 of 5 entries the new
        // action goes before entry 1; with Add missing or last, the null position makes
        // insertAction append it.
        const int add = static_cast<int>(items.indexOf(action(cmd::kAdd)));
        meeting->insertAction(add >= 0 && add + 1 < items.size() ? items[add + 1] : nullptr, followUp);
    }
}

void CMainFrame::ModifyMeetingTodo(const std::string& id, int index) {
    SheetRequest request{id, false, QStringLiteral("Modify Meeting")};
    request.page = 2;  // the todo page
    request.todoIndex = index;
    RunModifySheet(request);
}

bool CMainFrame::SetTodoState(const std::string& id, std::size_t index, const TodoItem& was, std::int32_t priority,
                              std::int32_t done) {
    // The files have to be read before the write, because afterwards the old bytes that Undo puts
    // back are gone. A failed write returns before RecordChange, so it adds no step to the
    // history.
    const MeetingFiles before = store_->SnapshotMeeting(id);
    const StoreStatus status = store_->WriteTodoState(id, index, was, priority, done);
    if (!status) {
        reportStoreFailure(status);
        return false;
    }
    RecordChange(before, QStringLiteral("Change Todo"));
    return true;
}

void CMainFrame::OnFollowUpMeeting() {
    const std::string id = SelectedMeetingId();
    if (!id.empty()) AddFollowUpMeeting(id);
}

// Everything that can refuse the follow-up is checked before the store is touched. After that the
// record is added first, since its id is needed to commit the lists, and the wizard opens last on
// the stored meeting.
void CMainFrame::AddFollowUpMeeting(const std::string& id) {
    const MeetingRecord source = store_->Lookup(id);
    if (source.isBlank()) return;
    const ItemList<AgendaItem> agenda = store_->ReadAgenda(id);
    const ItemList<std::string> attendees = store_->ReadAttendees(id);
    const ItemList<TodoItem> todos = store_->ReadTodos(id);
    // What follows the break of a damaged list would be left behind without a word.
    const char* damaged = agenda.damaged ? "agenda" : attendees.damaged ? "attendee list" : todos.damaged ? "todo list" : nullptr;
    if (damaged) {
        ShowMessageText(QStringLiteral("The follow-up meeting cannot be made: the %1 of \u201c%2\u201d is damaged.")
                            .arg(QString::fromLatin1(damaged), DisplayText(source.title)),
                        MessageKind::Error, this);
        return;
    }
    const std::optional<FollowUp> followUp = MakeFollowUp(source, agenda.items, attendees.items, todos.items,
                                                          std::nullopt, ShortDateUtf8(source.date));
    if (!followUp) {
        ShowMessageText(QStringLiteral("The follow-up meeting cannot be made: \u201c%1\u201d has no valid date to "
                                       "count a week from.")
                            .arg(DisplayText(source.title)),
                        MessageKind::Error, this);
        return;
    }
    StoreStatus status;
    // An empty id is the sign of failure, and status then holds the reason.
    const MeetingId newId = store_->BeginAdding(followUp->record, &status);
    if (newId.empty()) {
        ReportSaveFailure(this, status);
        return;
    }
    MeetingChange lists;
    if (!followUp->agenda.empty()) lists.agenda = followUp->agenda;
    if (!followUp->attendees.empty()) lists.attendees = followUp->attendees;
    if (!followUp->todos.empty()) lists.todos = followUp->todos;
    if (!lists.empty()) {
        status = store_->CommitMeeting(newId, lists);
        if (!status) {
            ReportSaveFailure(this, status);
            // The record is already in the store by now, so it is taken out again rather than left
            // as a follow-up without its lists. A failure to remove it gets a message of its own.
            const StoreStatus removed = store_->DeleteMeeting(newId);
            if (!removed) ReportDeleteFailure(this, removed);
            return;
        }
    }
    RunAddWizard(newId, followUp->record.date, QStringLiteral("New Follow-up Meeting"));
}

}  // namespace krx
