#pragma once
// What the last sync left: per meeting its UID, where it lies on the server,
// the ETag it had and a hash of the meeting's five files then. A hidden file
// beside the meetings, replaced whole at each save; without it (or when it
// is damaged, or names another collection) a sync starts as a first one and
// only matches meetings by their content.
#include <map>
#include <string>
#include <string_view>

#include "storage/filecommit.h"
#include "storage/meetingstore.h"

namespace krx::sync {


struct SyncRecord {
    std::string uid;
    std::string path;  // the resource on the server (percent-decoded path)
    std::string etag;  // as the server gave it at the last sync
    std::string hash;  // HashFiles of the meeting here at the last sync
    // A write of the server's version here that may not have finished: the
    // ETag and hash it brings. Until it is done the files here count as
    // unchanged (they are ours to overwrite), whatever they hold.
    std::string pendingEtag, pendingHash;
    // For a conflict: the copy our version goes to, and its hash once whole.
    std::string copyId, copyHash;
    bool pending() const { return !pendingHash.empty(); }
    bool operator==(const SyncRecord&) const = default;
};

struct SyncState {
    std::string url;    // the collection these records belong to
    std::string token;  // the server's sync token at the start of the last sync
    std::map<MeetingId, SyncRecord> records;
    // Resources that are no meeting (not readable as one): path -> ETag, so
    // they are read again only when they change.
    std::map<std::string, std::string> ignored;
    bool operator==(const SyncState&) const = default;
};

std::string EncodeSyncState(const SyncState& state);
// False (and `state` empty) when the bytes are not a sync state.
bool DecodeSyncState(std::string_view bytes, SyncState& state);

// The state kept in `directory`; an empty one when there is none, it cannot
// be read or it is damaged (`error` then says which).
SyncState LoadSyncState(const std::string& directory, std::string* error = nullptr);
StoreStatus SaveSyncState(const std::string& directory, const SyncState& state);

// A hash of a meeting's five files (which exist and their bytes); empty
// for a meeting with no meeting file.
std::string HashFiles(const MeetingFiles& files);

}  // namespace krx::sync
