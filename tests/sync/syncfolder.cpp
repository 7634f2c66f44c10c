/*
 * Runs a meeting store in a temporary folder for the sync tests, on a clock that moves when a
 * meeting is added or the store asks for it. Add, Retitle and Delete change the folder through the
 * store. Sync reads the folder again and runs the engine with a new client each time, so what a
 * folder remembers between syncs comes from its files. The snapshot methods turn the folder into
 * plain values that two folders can be compared by.
 */
#include "syncfolder.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include <gtest/gtest.h>

#include "document/icalmapping.h"
#include "sync/davclient.h"

namespace krx::test {

Counts CountsOf(const sync::SyncSummary& s) {
    // Filled by position, so the order must be that of the fields in Counts.
    return {s.sent.size(), s.received.size(), s.deletedHere.size(), s.deletedThere.size(), s.conflictCopies.size()};
}

std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "{sent " << c.sent << ", received " << c.received << ", deleted here " << c.deletedHere
               << ", deleted there " << c.deletedThere << ", copies " << c.copies << "}";
}

// now_ is declared after store_, so the clock is handed over in the body, when now_ has its value.
// The functions hold this, so the object has to stay where it was built.
SyncFolder::SyncFolder(int hour) : store_([this] { return dir_.path(); }), now_{2026, 3, 2, hour, 0, 0} {
    store_.setClock([this] { return now_; }, [this] { ++now_.second; });
}

MeetingId SyncFolder::Add(const std::string& title) {
    MeetingRecord r;
    r.title = title;
    r.venue = "Room 4";
    r.presidedBy = "Ines";
    r.notes = "notes of " + title;
    r.date = OleDateTime::FromParts(2026, 3, 10, 14, 30, 0);
    const MeetingId id = store_.AddMeeting(r);
    // Gives the next meeting another second, and with it another id.
    ++now_.second;
    MeetingChange items;
    items.agenda = std::vector<AgendaItem>{{OleDateTime::FromParts(2026, 3, 10, 14, 45, 0), "Budget"}};
    items.attendees = std::vector<std::string>{"Ines", "Olu"};
    items.minutes = std::vector<std::string>{"Agreed on " + title};
    items.todos = std::vector<TodoItem>{{"Send the figures", Medium, 0}, {"Book the room", Low, 1}};
    store_.CommitMeeting(id, items);
    return id;
}

void SyncFolder::Retitle(const MeetingId& id, const std::string& title) {
    MeetingChange change;
    // Starts from the whole stored record so that the other fields survive. The item lists stay
    // unset in the change.
    change.record = store_.Lookup(id);
    change.record->title = title;
    ASSERT_TRUE(store_.CommitMeeting(id, change).ok) << id;
}

void SyncFolder::Delete(const MeetingId& id) { ASSERT_TRUE(store_.DeleteMeeting(id).ok) << id; }

sync::SyncResult SyncFolder::Sync(const QString& url, const sync::SyncOptions& options) {
    // Picks up what another process, such as the tool, has written to the folder since.
    store_.LoadAll();
    sync::DavClient client(sync::DavOptions{QUrl(url), {}, {}, {}, 30000});
    return sync::RunSync(store_, client, options);
}

std::map<std::string, std::string> SyncFolder::Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        const std::string name = entry.path().filename().string();
        // Leaves out the sync's own records, such as .kestrix-uids.
        if (name.front() != '.') files[name] = ReadFile(entry.path().string());
    }
    return files;
}

std::vector<std::string> SyncFolder::Contents() {
    store_.LoadAll();
    std::vector<std::string> contents;
    store_.map().forEach([&](std::string_view key, const MeetingRecord&) {
        // The same id is put into every meeting, so equal meetings give equal strings. A missing
        // item file shows as "-".
        const MeetingFiles files = WithMeetingId(store_.SnapshotMeeting(key), "0");
        std::string all = *files.meeting;
        for (const auto& item : files.items) all += "|" + item.value_or("-");
        contents.push_back(all);
    });
    // The map's order may follow the ids, which can differ between folders.
    std::sort(contents.begin(), contents.end());
    return contents;
}

std::vector<std::string> SyncFolder::Titles() {
    store_.LoadAll();
    std::vector<std::string> titles;
    store_.map().forEach([&](std::string_view, const MeetingRecord& r) { titles.push_back(r.title); });
    std::sort(titles.begin(), titles.end());
    return titles;
}

}  // namespace krx::test
