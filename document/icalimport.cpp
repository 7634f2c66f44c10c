/*
 * Writes the meetings of an iCalendar text into the store and reports on each. ImportICalendar
 * loads the map from event UIDs to meetings, parses the text, and then for each meeting asks
 * Target whether an existing one is to be updated. An update either replaces the files whole, for
 * our own records, or goes through Merged; anything else is added as a new meeting. Links from
 * events to meetings are gathered on the way and saved once at the end, so that a later import
 * finds the same meetings.
 */
#include "document/icalimport.h"

#include <cerrno>
#include <cstring>

#include "document/exportical.h"
#include "document/icalmapping.h"
#include "storage/archive.h"
#include "storage/uidmap.h"

namespace krx {

namespace {

constexpr std::size_t kAttendeesIndex = static_cast<std::size_t>(ItemKind::Attendees);
constexpr std::size_t kTodosIndex = static_cast<std::size_t>(ItemKind::Todos);

// Another program's event over the meeting it made: what the event says
// replaces, what it cannot say (the Meeting Id text, the icon, the agenda
// and the minutes) is kept.
MeetingFiles Merged(const MeetingRecord& held, const ImportedMeeting& m) {
    // Starts from the held record and overwrites single fields, so any field not named here
    // survives the update. The agenda and minutes are left unset in the result, which tells the
    // store to leave those lists as they are; `m.files.meeting` must be set.
    MeetingRecord record = DecodeMeeting(*m.files.meeting);
    const std::string presidedBy = record.presidedBy;
    MeetingRecord merged = held;
    merged.title = record.title;
    merged.date = record.date;
    merged.venue = record.venue;
    merged.notes = record.notes;
    // An event that names no organizer must not wipe out the name already stored.
    if (!presidedBy.empty()) merged.presidedBy = presidedBy;
    MeetingFiles files;
    files.id = held.id;
    files.meeting = EncodeMeeting(merged);
    files.items[kAttendeesIndex] = m.files.items[kAttendeesIndex];
    files.items[kTodosIndex] = m.files.items[kTodosIndex];
    return files;
}

// The meeting an imported event is to update, if any.
std::optional<MeetingId> Target(const MeetingStore& store, const UidMap& uids, const ImportedMeeting& m) {
    if (!m.uid.empty()) {
        // A link may outlive its meeting. When the meeting is gone the event is not matched by it,
        // and can be added again as new.
        if (const std::optional<MeetingId> id = uids.MeetingOf(m.uid, m.occurrence); id && store.map().contains(*id))
            return id;
    }
    // Catches our own export coming back to its folder with no link on record. The UID must be the
    // one the export gives that id, so a record found under another UID, or one occurrence of a
    // series, does not overwrite the original.
    if (!m.originalId.empty() && m.occurrence.empty() && m.uid == ExportEventUid(m.originalId) &&
        store.map().contains(m.originalId))
        return m.originalId;
    return std::nullopt;
}

}  // namespace

std::string_view ImportWord(ImportLine::Kind kind) {
    switch (kind) {
    case ImportLine::Added: return "added";
    case ImportLine::Updated: return "updated";
    case ImportLine::Skipped: return "skipped";
    }
    return "";
}

// One meeting that fails becomes a skipped line and the rest go on; `error` is set only before
// anything has been written.
ImportResult ImportICalendar(MeetingStore& store, std::string_view text) {
    ImportResult result;
    UidMap uids(store.workingDirectory());
    // Loaded before parsing and writing: without the links, events imported earlier would be added
    // a second time.
    if (std::string error; !uids.Load(&error)) {
        result.error = error;
        return result;
    }
    ICalendarRead read = ReadICalendar(text);
    if (!read.error.empty()) {
        result.error = std::move(read.error);
        return result;
    }
    result.unknownZones = read.unknownZones;
    bool linked = false;
    for (ImportedMeeting& m : read.meetings) {
        StoreStatus status;
        MeetingId id;
        ImportLine::Kind kind = ImportLine::Added;
        if (const std::optional<MeetingId> target = Target(store, uids, m)) {
            kind = ImportLine::Updated;
            // Our own record (also one edited elsewhere) is the whole meeting.
            const bool whole = !m.originalId.empty();
            // Our own files carry the id they were exported with, so the target's id is put into
            // them first. Lookup can rely on the meeting being there, as Target returns only ids
            // the store holds.
            const MeetingFiles files = whole ? WithMeetingId(m.files, *target) : Merged(store.Lookup(*target), m);
            status = store.CommitMeetingFiles(files, whole);
            if (status) id = *target;
        } else {
            id = store.AddMeetingFiles(m.files, &status, m.originalId);
        }
        // In both branches an empty id means the write failed, and `status` has the reason.
        if (id.empty()) {
            result.lines.push_back({ImportLine::Skipped, "it could not be written: " + status.message});
            ++result.skipped;
            continue;
        }
        // Linked only after a successful write, so the map does not point at a meeting that was
        // not stored. An event without a UID cannot be recognised later and gets no link.
        if (!m.uid.empty()) {
            uids.Set(m.uid, m.occurrence, id);
            linked = true;
        }
        if (result.first.empty()) result.first = id;
        result.lines.push_back({kind, id});
        ++(kind == ImportLine::Added ? result.added : result.updated);
    }
    for (std::string& reason : read.skipped) {
        result.lines.push_back({ImportLine::Skipped, std::move(reason)});
        ++result.skipped;
    }
    if (linked) {
        // The meetings are already stored at this point, so a failure here is a warning and not an
        // error.
        if (const StoreStatus saved = uids.Save(); !saved)
            result.warning = "the meetings were imported, but which event each came from could not be kept (" +
                             saved.message + "): importing the file again will add them again";
    }
    return result;
}

ImportResult ImportICalendarFile(MeetingStore& store, const std::string& path) {
    std::string bytes;
    int error = 0;
    if (!ReadWholeFile(path, bytes, &error, kMaxICalendarBytes)) {
        ImportResult result;
        // The size limit gets its own message; the shift by 20 turns bytes into megabytes, so 64
        // << 20 is shown as 64.
        result.error = error == EFBIG ? "the file is larger than " + std::to_string(kMaxICalendarBytes >> 20) +
                                            " MB, more than any calendar to import holds"
                                      : "cannot read " + path + ": " + std::strerror(error);
        return result;
    }
    return ImportICalendar(store, bytes);
}

}  // namespace krx
