#pragma once
// Undo and Redo of the changes the program makes to meetings: each change
// keeps the bytes of the meeting's five files from before and after it, and
// undoing or redoing writes them back through the store, which tells every
// view. A deleted meeting's files live on in its command until the program
// ends or the undo history drops the command.
#include <QString>
#include <QUndoCommand>
#include <functional>

#include "storage/meetingstore.h"

class QUndoStack;

namespace krx {

using HistoryFailureReporter = std::function<void(const StoreStatus&)>;

class CMeetingChange : public QUndoCommand {
public:
    CMeetingChange(MeetingStore& store, MeetingFiles before, MeetingFiles after, const QString& text,
                   HistoryFailureReporter report);

    void undo() override;
    // The change itself was made before the command was pushed: the first
    // redo (the push's) writes nothing.
    void redo() override;

    const MeetingFiles& before() const { return before_; }
    const MeetingFiles& after() const { return after_; }

private:
    void Apply(const MeetingFiles& files);

    MeetingStore& store_;
    MeetingFiles before_;
    MeetingFiles after_;
    HistoryFailureReporter report_;
    bool done_ = true;
};

// The files of a meeting that does not exist (yet).
MeetingFiles NoMeetingFiles(const MeetingId& id);

// Pushes the change of meeting `before.id` from `before` to its files now
// onto `stack`; nothing when they are the same. The texts are "Add Meeting",
// "Move Meeting", "Modify Meeting" and "Delete Meeting".
void RecordMeetingChange(QUndoStack& stack, MeetingStore& store, const MeetingFiles& before, const QString& text,
                         HistoryFailureReporter report);

// How many changes the history keeps.
inline constexpr int kUndoLimit = 100;

}  // namespace krx
