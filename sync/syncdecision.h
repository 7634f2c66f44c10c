#pragma once
// What one sync does with one meeting, from how it stands here and on the
// server against the last sync. Pure, so every pair can be checked as a table.

namespace krx::sync {

enum class Side {
    Absent,     // not here / not on the server
    Unchanged,  // as at the last sync
    Changed,    // changed since, or new (no last sync of it)
};

enum class Action {
    None,         // both as at the last sync
    Record,       // both hold the same meeting: only the sync state learns it
    Forget,       // gone on both sides: drop what the state knows
    Send,         // PUT over the server's copy (If-Match the last ETag)
    SendNew,      // PUT a new resource (If-None-Match: *)
    Receive,      // write the server's version here
    DeleteThere,  // DELETE on the server (If-Match the last ETag)
    DeleteHere,   // delete the meeting here
    Conflict,     // the server's version keeps the id, ours becomes a copy
};

// `sameContent`: the server's version, read back, is byte for byte the
// meeting here (only looked at when both sides changed).
Action Decide(Side here, Side there, bool sameContent);

const char* ActionName(Action action);

}  // namespace krx::sync
