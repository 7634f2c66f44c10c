#include "calendar/todos/todocache.h"

#include "storage/meetingstore.h"

namespace krx {

namespace {
MeetingTodos FromRecord(const MeetingRecord& record) {
    MeetingTodos m;
    m.id = record.id;
    m.title = record.title;
    m.date = record.date;
    return m;
}

void ReadTodosInto(const MeetingStore& store, MeetingTodos& m) {
    ItemList<TodoItem> read = store.ReadTodos(m.id);
    m.todos = std::move(read.items);
    m.damaged = read.damaged;
    m.error = std::move(read.error);
}
}  // namespace

void TodoCache::Fill(const MeetingStore& store) {
    // Destroys the entries, so pointers to them from before a Fill must not be used again.
    meetings_.clear();
    pending_.clear();
    meetings_.reserve(store.map().size());
    for (const IndexedMeeting& entry : store.index().entries()) {
        MeetingTodos m = FromRecord(*entry.record);
        ReadTodosInto(store, m);
        // The key is copied out first, because moving the meeting would empty the id it is taken
        // from.
        std::string key = m.id;
        meetings_.emplace(std::move(key), std::move(m));
    }
    filled_ = true;
    wholeStale_ = false;
}

void TodoCache::Note(const StoreNotice& notice) {
    if (!filled_) return;
    if (notice.change == StoreChange::Reloaded) {
        wholeStale_ = true;
        // The coming Fill reads every meeting, so single ids have no more use.
        pending_.clear();
        return;
    }
    if (!wholeStale_ && !notice.meetingId.empty()) pending_.insert(notice.meetingId);
}

std::vector<std::string> TodoCache::TakePending() {
    std::vector<std::string> ids(pending_.begin(), pending_.end());
    pending_.clear();
    return ids;
}

std::optional<MeetingTodos> TodoCache::Read(const MeetingStore& store, const std::string& id) {
    const MeetingRecord* record = store.map().find(id);
    if (!record) return std::nullopt;
    MeetingTodos m = FromRecord(*record);
    ReadTodosInto(store, m);
    return m;
}

MeetingTodos* TodoCache::find(const std::string& id) {
    auto it = meetings_.find(id);
    return it == meetings_.end() ? nullptr : &it->second;
}

MeetingTodos& TodoCache::Put(MeetingTodos meeting) {
    // Assigning into the held entry, not erasing and adding, keeps pointers to it valid.
    if (MeetingTodos* held = find(meeting.id)) {
        *held = std::move(meeting);
        return *held;
    }
    std::string key = meeting.id;
    return meetings_.emplace(std::move(key), std::move(meeting)).first->second;
}

}  // namespace krx
