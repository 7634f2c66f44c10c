#pragma once
// The work of one sync, shared by the files that do its parts: listing and
// reading (syncengine.cpp), deciding (syncplan.cpp) and the steps (syncsteps.cpp).
#include "syncengine.h"

#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "davclient.h"
#include "document/icalmapping.h"
#include "storage/uidmap.h"
#include "syncdecision.h"
#include "syncstate.h"

namespace krx::sync {

namespace internal {

inline std::string Utf8(const QString& text) { return text.toStdString(); }
inline QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A server resource read in this sync, as the meeting it holds.
struct Incoming {
    std::string path, etag, uid, occurrence;
    MeetingFiles files;  // id not set yet
    bool own = false;    // our record (a whole meeting), not another client's event
};

// Thrown out of a step when the server cannot be talked to any more.
struct Abort {
    SyncOutcome outcome;
    QString message;
};

// Thrown when the sync is cancelled before its plan: nothing was done yet.
struct StoppedEarly {};

class SyncRun {
public:
    SyncRun(MeetingStore& store, DavClient& client, const SyncOptions& options)
        : store_(store), client_(client), options_(options), dir_(store.workingDirectory()), uids_(dir_) {}

    SyncResult Run();

private:
    void Prepare();
    void ListServer();
    void ScanLocal();
    void FetchChanged();
    void Take(const QString& path, const QString& etag, const QByteArray& data);
    void PlaceNewcomers();
    void Plan();
    void MarkAhead();
    // Steps between two saves of the state: the whole state is written each
    // time, so a large one is written less often.
    int Batch() const { return std::max(options_.saveEvery, static_cast<int>(state_.records.size() / 16)); }
    void Execute(const MeetingId& id);
    bool StopAsked() const { return options_.cancelled && options_.cancelled(); }
    // The meeting's files here are no longer those its step was decided on
    // (changed while the sync ran): it is left for the next sync.
    bool ChangedHereMeanwhile(const MeetingId& id) const;
    void LeaveForNextSync(const MeetingId& id);
    bool Step(const MeetingId& id, Action action);  // false: decide again (412)

    Side Here(const MeetingId& id) const;
    Side There(const MeetingId& id) const;
    Action DecideFor(const MeetingId& id) const;
    std::optional<std::string> PathFor(const MeetingId& id) const;
    MeetingFiles IncomingFiles(const MeetingId& id) const;
    MeetingFiles CopyFiles(const MeetingFiles& local, const MeetingId& copyId) const;
    std::string UidFor(const MeetingId& id);
    MeetingId NextFreeId(const MeetingId& from);
    bool Taken(const MeetingId& id) const;
    void Refetch(const MeetingId& id);
    void Fail(const MeetingId& id, const QString& what);
    void CheckReply(const DavReply& reply);
    void SaveState();
    void SaveUids();

    void DoSend(const MeetingId& id, bool fresh, bool& retry);
    void DoReceive(const MeetingId& id);
    void DoConflict(const MeetingId& id);
    void EnsureCopy(const MeetingId& id, SyncRecord& rec);

    MeetingStore& store_;
    DavClient& client_;
    SyncOptions options_;
    std::string dir_;
    UidMap uids_;
    SyncState state_;
    SyncState loaded_;  // as the last sync left it
    SyncResult result_;
    QString newToken_;
    std::map<std::string, std::string> etags_;     // server path -> ETag now
    std::map<std::string, MeetingId> pathToId_;    // from the state's records
    std::map<MeetingId, std::string> localHash_;   // meetings here and their hash
    std::map<MeetingId, Incoming> incoming_;       // server versions read, by meeting
    std::vector<Incoming> newcomers_;              // ... of events new here
    std::set<MeetingId, std::less<>> reserved_;    // ids given out in this sync
    std::deque<MeetingId> work_;
    std::set<MeetingId, std::less<>> markChecked_;  // steps MarkAhead has looked at
    int sinceSave_ = 0;
    bool uidsDirty_ = false;
    bool planned_ = false;  // from here on the state and the UID file record work done
};

}  // namespace internal
}  // namespace krx::sync
