#pragma once
// What the todos view keeps of every meeting: its title, date and todos,
// read from the todo files once, when the view first needs them, and kept
// from then on by the store's change notices. A notice only marks what it
// touched; Update reads those meetings again (one todo file each), so a
// change costs one small read however many meetings there are.
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/itemfiles.h"
#include "storage/meeting.h"
#include "storage/storeobserver.h"

namespace krx {

class MeetingStore;

struct MeetingTodos {
    MeetingId id;
    std::string title;  // the stored bytes
    OleDateTime date;
    std::vector<TodoItem> todos;  // those read before a break, when damaged
    bool damaged = false;
    std::string error;  // why, when damaged

    // The meeting's rows in a list: its todos and, when its file is damaged, one row saying so.
    std::size_t rowCount() const { return todos.size() + (damaged ? 1 : 0); }
};

class TodoCache {
public:
    bool filled() const { return filled_; }
    // Reads every meeting of the store and its todo file (again, when a
    // reload has marked the whole cache).
    void Fill(const MeetingStore& store);
    // Marks what a change touched; nothing is read here. Before the first
    // Fill there is nothing to keep.
    void Note(const StoreNotice& notice);
    bool wholeStale() const { return wholeStale_; }
    bool hasPending() const { return wholeStale_ || !pending_.empty(); }
    // The meetings marked since the last call, and forgets them.
    std::vector<std::string> TakePending();

    // The meeting as the store has it now (nullopt when it is gone).
    static std::optional<MeetingTodos> Read(const MeetingStore& store, const std::string& id);

    MeetingTodos* find(const std::string& id);
    // Puts `meeting` in place of the entry of its id (or adds it); the entry
    // keeps its address.
    MeetingTodos& Put(MeetingTodos meeting);
    void Erase(const std::string& id) { meetings_.erase(id); }

    // Every meeting, by id; entries keep their address until erased.
    const std::unordered_map<std::string, MeetingTodos>& meetings() const { return meetings_; }
    std::unordered_map<std::string, MeetingTodos>& meetings() { return meetings_; }

private:
    std::unordered_map<std::string, MeetingTodos> meetings_;
    std::set<std::string> pending_;
    bool filled_ = false;
    bool wholeStale_ = false;
};

}  // namespace krx
