#pragma once
// How the store tells the rest of the program that something changed on disk
// and in the map. Plain C++: whoever shows meetings decides how to redraw.
#include <optional>
#include <string>

#include "oledate.h"

namespace krx {

enum class StoreChange {
    Added,         // a new meeting file and map entry
    Modified,      // a meeting file rewritten
    Deleted,       // a meeting and its item files removed
    ItemsWritten,  // one of a meeting's item files rewritten
    Reloaded,      // the whole map read again (LoadAll)
};

struct StoreNotice {
    StoreChange change;
    std::string meetingId;  // empty for Reloaded
    // The meeting's date before and after the change, so that a view can
    // tell whether the change touches what it shows: an added meeting has
    // only a new date, a deleted one only an old one; a modification has
    // both, and items written carry the meeting's date in both (when the
    // meeting is in the map).
    std::optional<OleDateTime> oldDate;
    std::optional<OleDateTime> newDate;
};

class StoreObserver {
public:
    virtual ~StoreObserver() = default;
    // Called after the change has been written and the map updated.
    virtual void StoreChanged(const StoreNotice& notice) = 0;
};

}  // namespace krx
