#pragma once
// What the program says about a calendar collection: what Test Connection
// found there, and why a synchronization failed with what to do about it.
#include <QString>

#include "sync/davclient.h"
#include "sync/syncengine.h"

namespace krx {

// The options a synchronization of this account uses.
sync::DavOptions SyncOptionsFor(const QString& url, const QString& user, const QString& password);

// Lists the collection once: "Found a calendar collection with N events."
// or why not, with the fix. Blocks until the server answered or gave up.
QString TestConnection(const sync::DavOptions& options);

// A failed synchronization as the user reads it: what happened, then how to
// fix it.
QString ExplainSyncFailure(sync::SyncOutcome outcome, const QString& message);

}  // namespace krx
