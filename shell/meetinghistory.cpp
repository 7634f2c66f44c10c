/*
 * Makes a finished change to a meeting undoable: RecordMeetingChange pairs the files from before
 * with a fresh snapshot and pushes them as a command, whose undo and redo write one side back
 * through the store.
 */
#include "shell/meetinghistory.h"

#include <QUndoStack>

namespace krx {

// The store is held by reference, so it must outlive the stack that owns this command.
CMeetingChange::CMeetingChange(MeetingStore& store, MeetingFiles before, MeetingFiles after, const QString& text,
                               HistoryFailureReporter report)
    : QUndoCommand(text), store_(store), before_(std::move(before)), after_(std::move(after)),
      report_(std::move(report)) {}

void CMeetingChange::undo() { Apply(before_); }

void CMeetingChange::redo() {
    if (done_) {
        done_ = false;
        return;
    }
    Apply(after_);
}

void CMeetingChange::Apply(const MeetingFiles& files) {
    const StoreStatus status = store_.RestoreMeeting(files);
    if (!status && report_) report_(status);
}

MeetingFiles NoMeetingFiles(const MeetingId& id) {
    MeetingFiles files;
    files.id = id;
    return files;
}

void RecordMeetingChange(QUndoStack& stack, MeetingStore& store, const MeetingFiles& before, const QString& text,
                         HistoryFailureReporter report) {
    MeetingFiles after = store.SnapshotMeeting(before.id);
    if (after == before) return;
    stack.push(new CMeetingChange(store, before, std::move(after), text, std::move(report)));
}

}  // namespace krx
