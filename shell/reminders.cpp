#include "shell/reminders.h"

#include <QDateTime>

#include "document/exportfile.h"
#include "document/datetext.h"
#include "controls/text.h"

namespace krx {
namespace {

// The timer never sleeps longer than this: it runs on a clock that stops
// while the machine sleeps, so a long wait would end late after a wake-up.
// Waking up only compares the time; the index is walked when a reminder is due.
constexpr LocalSeconds kLongestWait = 60;

}  // namespace

LocalSeconds LocalNow() {
    const QDateTime now = WallClockNow();
    const QDate d = now.date();
    const QTime t = now.time();
    return LocalSecondsOf(DateParts{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
}

ReminderMessage ReminderMessageFor(const MeetingRecord& record, const ItemList<AgendaItem>& agenda) {
    ReminderMessage m;
    m.meetingId = record.id;
    m.title = DisplayText(record.title);
    m.body = ShortTimeText(record.date);
    if (!record.venue.empty()) m.body += QStringLiteral(" · ") + DisplayText(record.venue);
    if (!agenda.items.empty() && !agenda.items.front().text.empty())
        m.body += QLatin1Char('\n') + DisplayText(agenda.items.front().text);
    m.icon = QImage::fromData(MeetingIconPng(record.iconIndex), "PNG");
    return m;
}

CReminders::CReminders(const MeetingStore& store, Clock clock, QObject* parent)
    : QObject(parent), store_(store), clock_(std::move(clock)), programStart_(clock_()) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &CReminders::Check);
}

void CReminders::SetLeadMinutes(int minutes) {
    leadMinutes_ = std::max(0, minutes);
    planned_ = false;
    Check();
}

void CReminders::SetClock(Clock clock) {
    clock_ = std::move(clock);
    programStart_ = clock_();
    planned_ = false;
    Check();
}

void CReminders::StoreChanged(const StoreNotice& notice) {
    if (leadMinutes_ == 0) return;
    // Items and edits that keep the date move no reminder.
    if (notice.change == StoreChange::ItemsWritten) return;
    if (notice.change == StoreChange::Modified && notice.oldDate && notice.newDate &&
        *notice.oldDate == *notice.newDate)
        return;
    const LocalSeconds now = clock_();
    // Most changes are of meetings far from now (a move in last year's week):
    // they leave the plan as it is, and the index is not walked for them.
    if (planned_ && notice.change != StoreChange::Reloaded) {
        const LocalSeconds earliest = EarliestRemindedStart(programStart_, now);
        const LocalSeconds lead = LocalSeconds(leadMinutes_) * 60;
        auto matters = [&](const std::optional<OleDateTime>& date) {
            if (!date) return false;
            const std::optional<DateParts> parts = date->parts();
            return !parts || StartCanChangePlan(LocalSecondsOf(*parts), now, lead, earliest, next_);
        };
        if (!matters(notice.oldDate) && !matters(notice.newDate)) return;
    }
    Plan(now);
}

void CReminders::Check() {
    if (leadMinutes_ == 0) {
        timer_.stop();
        next_.reset();
        planned_ = false;
        return;
    }
    const LocalSeconds now = clock_();
    if (planned_ && (!next_ || now < *next_)) return Arm(now);
    Plan(now);
}

void CReminders::Plan(LocalSeconds now) {
    ++walks_;
    // A meeting is not reminded of twice while it could still be due; after
    // a day its pairs are of no more use.
    reminded_.forgetBefore(now - 24 * 3600);
    const ReminderPlan plan = PlanReminders(store_.index().entries(), now, LocalSeconds(leadMinutes_) * 60,
                                            EarliestRemindedStart(programStart_, now), reminded_);
    next_ = plan.next;
    planned_ = true;
    // Copies: giving a reminder may change the store, and with it the records.
    std::vector<MeetingRecord> due;
    for (const DueReminder& d : plan.due) {
        reminded_.add(d.record->id, d.start);
        due.push_back(*d.record);
    }
    Arm(now);
    if (remind)
        for (const MeetingRecord& r : due) remind(r);
}

void CReminders::Arm(LocalSeconds now) {
    if (!next_) {
        timer_.stop();
        return;
    }
    const LocalSeconds wait = std::clamp<LocalSeconds>(*next_ - now, 0, kLongestWait);
    timer_.start(static_cast<int>(wait * 1000));
}

}  // namespace krx
