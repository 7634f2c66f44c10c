#pragma once
// Reminders of meetings about to start, while the program runs: one timer
// for the next reminder due, planned again from the store's index whenever a
// change could move it. Showing a reminder is the owner's business.
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "shell/desktopnotifier.h"
#include "shell/reminderplan.h"
#include "storage/meetingstore.h"
#include "storage/storeobserver.h"

namespace krx {

// The local wall-clock time now.
LocalSeconds LocalNow();

// The notification for `record`: its title; its short start time, " · " and
// its venue (when it has one), then the first agenda item (when there is one)
// on a line of its own; its icon.
ReminderMessage ReminderMessageFor(const MeetingRecord& record, const ItemList<AgendaItem>& agenda);

class CReminders : public QObject, public StoreObserver {
    Q_OBJECT
public:
    using Clock = std::function<LocalSeconds()>;

    // Meetings that started before now (the program's start) are not
    // reminded of. Reminders are off until a lead is set.
    CReminders(const MeetingStore& store, Clock clock = LocalNow, QObject* parent = nullptr);

    // Minutes before a meeting's start; 0 switches reminders off.
    void SetLeadMinutes(int minutes);
    int leadMinutes() const { return leadMinutes_; }
    // Another clock, whose present counts as the program's start (tests).
    void SetClock(Clock clock);

    // The frame passes on every notice: a change that can move a reminder
    // plans again at once.
    void StoreChanged(const StoreNotice& notice) override;
    // What the timer does: gives the reminders due and arms the timer again.
    void Check();

    // Called once per meeting and start time, when its reminder is due.
    std::function<void(const MeetingRecord&)> remind;

    // When the next reminder is due (local seconds), and how often the
    // index has been walked.
    std::optional<LocalSeconds> nextDue() const { return next_; }
    unsigned walks() const { return walks_; }
    const QTimer& timer() const { return timer_; }

private:
    void Plan(LocalSeconds now);
    void Arm(LocalSeconds now);

    const MeetingStore& store_;
    Clock clock_;
    LocalSeconds programStart_;
    int leadMinutes_ = 0;
    RemindedMeetings reminded_;
    std::optional<LocalSeconds> next_;
    bool planned_ = false;
    unsigned walks_ = 0;
    QTimer timer_;
};

}  // namespace krx
