#pragma once
// One sync of a working folder with one calendar collection: what changed
// on either side since the last sync is brought to the other, each meeting
// decided by Decide(). Every local write goes through the store (so its
// observers hear of it); the sync state and the UID file are saved as the
// work goes, so that a sync stopped at any point (a lost connection, a kill)
// is finished by the next one without duplicates.
#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "storage/meetingstore.h"

namespace krx::sync {

class DavClient;
struct SyncSummary;

struct SyncOptions {
    // Ask for the changes since the last sync where the server offers that
    // (one small request when nothing changed); off: always list everything.
    bool useSyncReport = true;
    // Calendar objects fetched per calendar-multiget request.
    int fetchBatch = 200;
    // Steps done between two saves of the sync state (at least; a sixteenth
    // of the meetings when that is more).
    int saveEvery = 64;
    // Asked before each meeting's step: true stops the sync there, every
    // meeting done so far kept whole and recorded (the next sync goes on).
    std::function<bool()> cancelled;
    // Told after each meeting's step: steps done, steps planned, and what
    // the sync did so far.
    std::function<void(std::size_t done, std::size_t planned, const SyncSummary& soFar)> progress;
};

enum class SyncOutcome {
    Done,          // every meeting decided (some steps may have failed: see errors)
    Unreachable,   // no answer from the server (nothing more was done)
    Unauthorized,  // the server refused the login
    NotCalendar,   // the URL is not a calendar collection
    LocalFailure,  // the UID file or the sync state cannot be read or written
};

struct SyncSummary {
    std::vector<MeetingId> sent, received, deletedHere, deletedThere;
    std::vector<std::pair<MeetingId, MeetingId>> conflictCopies;  // meeting, its copy
    std::vector<std::string> skipped;  // server resources not taken, with the reason
    std::vector<std::string> errors;   // steps that failed, with the reason
};

struct SyncResult {
    SyncOutcome outcome = SyncOutcome::Done;
    QString message;  // why, when not Done
    SyncSummary summary;
    bool cancelled = false;  // stopped by SyncOptions::cancelled before the end
};

// Syncs the meetings `store` has loaded (LoadAll done) with the collection
// `client` talks to.
SyncResult RunSync(MeetingStore& store, DavClient& client, const SyncOptions& options = {});

// The title a conflict copy gets.
std::string ConflictCopyTitle(const std::string& title);

}  // namespace krx::sync
