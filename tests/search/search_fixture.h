#pragma once
// A small meeting folder with texts in every field, and an index of it in a
// private cache folder.
#include <memory>
#include <string>
#include <vector>

#include "search/searchindex.h"
#include "storage/meetingstore.h"
#include "storage/storage_support.h"

namespace krx::test {

struct FixtureMeeting {
    MeetingRecord record;
    MeetingChange items;
};

inline MeetingRecord Record(const char* id, OleDateTime date, const char* title, const char* reference = "",
                            const char* venue = "", const char* presidedBy = "", const char* notes = "") {
    MeetingRecord r;
    r.id = id;
    r.date = date;
    r.title = title;
    r.reference = reference;
    r.venue = venue;
    r.presidedBy = presidedBy;
    r.notes = notes;
    return r;
}

// Three meetings a year apart, newest last: "budget" in two titles, a
// word starting "bud" in the third's attendees, and each of the other
// fields holding a word of its own.
inline const char* const kOld = "20230701100000" "10";
inline const char* const kMid = "20240510100000" "10";
inline const char* const kNew = "20250115093000" "10";

class SearchFolder {
public:
    SearchFolder() : store([this] { return dir.path(); }) {
        Write(Record(kMid, OleDateTime::FromParts(2024, 5, 10, 10, 0), "Caf\xC3\xA9 budget review", "FIN-2024",
                     "Z\xC3\xBCrich office", "Ren\xC3\xA9\x65 Dubois", "Bring the figures: Q3*totals"),
              {{{}, "Opening"}, {{}, "Quarterly forecast"}}, {"Marta Kowalski"}, {"Agreed to cut costs"},
              {{"Send minutes to board"}});
        Write(Record(kNew, OleDateTime::FromParts(2025, 1, 15, 9, 30), "BUDGET planning", "", "Room 4", "",
                     "AND OR NOT (draft) ^caret"),
              {{{}, "Hiring NEAR term"}}, {}, {"x-ray results"}, {});
        Write(Record(kOld, OleDateTime::FromParts(2023, 7, 1, 10, 0), "Garden party"), {}, {"Budgie Fan"}, {}, {});
        store.LoadAll();
    }

    void Write(const MeetingRecord& r, std::vector<AgendaItem> agenda, std::vector<std::string> attendees,
               std::vector<std::string> minutes, std::vector<TodoItem> todos) {
        MeetingStore writer([this] { return dir.path(); });
        MeetingChange change;
        change.record = r;
        if (!agenda.empty()) change.agenda = agenda;
        if (!attendees.empty()) change.attendees = attendees;
        if (!minutes.empty()) change.minutes = minutes;
        if (!todos.empty()) change.todos = todos;
        if (!writer.CommitMeeting(r.id, change).ok) std::abort();
    }

    std::string IndexPath() const { return search::IndexPathFor(dir.path(), cache.path()); }

    TempDir dir, cache;
    MeetingStore store;
};

// The ids of a search's hits, in order.
inline std::vector<std::string> Ids(const search::SearchResults& results) {
    std::vector<std::string> ids;
    for (const search::Hit& h : results.hits) ids.push_back(h.id);
    return ids;
}

}  // namespace krx::test
