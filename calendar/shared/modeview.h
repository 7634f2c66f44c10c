#pragma once
// What the calendar page needs of each display mode's control. The page holds
// the six by mode and knows nothing else of them.
#include <string>

#include "storage/oledate.h"
#include "storage/storeobserver.h"

class QWidget;

namespace krx {

class CModeView {
public:
    virtual ~CModeView() = default;

    virtual QWidget* widget() = 0;
    // Called once, after the page has placed the control.
    virtual void SetUp() = 0;
    // Rebuilds the control from the meetings: for `date` in the calendar
    // modes, for `meetingId` in the report (blank when it is gone).
    virtual void Show(const OleDateTime& date, const std::string& meetingId) = 0;
    // Whether a change of the meetings touches what the control shows now
    // (its day, week, month or meeting); a change elsewhere needs no rebuild.
    virtual bool Shows(const StoreNotice& notice) const = 0;
    // Every change, shown or not, before Shows is asked: for a control that
    // keeps its own copy of what it shows.
    virtual void Note(const StoreNotice&) {}
    // The meeting the frame's Modify, Delete, View and Add to Quick View act
    // on in this mode; empty when there is none.
    virtual std::string selectedMeetingId() const { return {}; }

    // How often the control has been rebuilt: the page skips a queued update
    // for a change the control has shown already (after its own drop, say).
    unsigned rebuilds() const { return rebuilds_; }

protected:
    void CountRebuild() { ++rebuilds_; }

private:
    unsigned rebuilds_ = 0;
};

// Whether a change touches the `days` whole days from the day of `first`
// on; every change does after a reload, and so does any change while the
// shown date is not valid.
bool NoticeTouchesDays(const StoreNotice& notice, const OleDateTime& first, int days);
// The same for the calendar month of `date`.
bool NoticeTouchesMonth(const StoreNotice& notice, const OleDateTime& date);
// The same for one meeting (its items included).
bool NoticeTouchesMeeting(const StoreNotice& notice, const std::string& meetingId);

}  // namespace krx
