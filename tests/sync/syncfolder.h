#pragma once
// A working folder for the sync tests: a store with a fake clock (so ids are
// known), meetings with every item list, and the sync itself.
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "../storage/storage_support.h"
#include "storage/meetingstore.h"
#include "sync/syncengine.h"

namespace krx::test {

struct Counts {
    std::size_t sent = 0, received = 0, deletedHere = 0, deletedThere = 0, copies = 0;
    bool operator==(const Counts&) const = default;
};
Counts CountsOf(const sync::SyncSummary& summary);
std::ostream& operator<<(std::ostream& out, const Counts& c);

class SyncFolder {
public:
    // Ids start at 2026-03-02 `hour`:00:00.
    explicit SyncFolder(int hour = 9);

    MeetingStore& store() { return store_; }
    const std::string& path() const { return dir_.path(); }

    // A meeting with an agenda, attendees, minutes and todos.
    MeetingId Add(const std::string& title);
    void Retitle(const MeetingId& id, const std::string& title);
    void Delete(const MeetingId& id);

    sync::SyncResult Sync(const QString& url, const sync::SyncOptions& options = {});

    // Every file but the hidden ones: name -> bytes.
    std::map<std::string, std::string> Files() const;
    // Each meeting's five files, its id taken out, sorted: what two folders
    // that hold the same meetings under other ids share.
    std::vector<std::string> Contents();
    std::vector<std::string> Titles();

private:
    TempDir dir_;
    MeetingStore store_;
    DateParts now_;
};

}  // namespace krx::test
