#pragma once
// Keeps an index in step with a store: every change the store makes is read
// into the index from the files just written.
#include "storage/meetingstore.h"
#include "storage/storeobserver.h"

namespace krx::search {

class SearchIndex;

class IndexFollower : public StoreObserver {
public:
    IndexFollower(SearchIndex& index, const MeetingStore& store) : index_(index), store_(store) {}
    void StoreChanged(const StoreNotice& notice) override { Apply(index_, store_, notice); }

    // What one notice does to an index: the meeting read again (added,
    // modified, items written), taken out (deleted), or the whole folder
    // checked (reloaded).
    static bool Apply(SearchIndex& index, const MeetingStore& store, const StoreNotice& notice);

private:
    SearchIndex& index_;
    const MeetingStore& store_;
};

}  // namespace krx::search
