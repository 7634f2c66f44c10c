// The steps of a sync, one meeting at a time.
#include "syncrun.h"

namespace krx::sync::internal {

void SyncRun::Execute(const MeetingId& id) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Action action = DecideFor(id);
        if (Step(id, action)) return;
        Refetch(id);  // someone wrote in between: read it again and decide again
    }
    Fail(id, QStringLiteral("the server's copy kept changing"));
}

void SyncRun::Refetch(const MeetingId& id) {
    // A new meeting's PUT found its UID taken: it lies where it was sent.
    std::optional<std::string> path = PathFor(id);
    if (!path) path = Utf8(client_.MemberPath(FromUtf8(UidFor(id)) + ".ics"));
    const DavReply reply = client_.Get(FromUtf8(*path));
    CheckReply(reply);
    if (reply.failure == DavFailure::NotFound) {
        etags_.erase(*path);
        incoming_.erase(id);
        return;
    }
    if (!reply.ok()) return;
    incoming_.erase(id);
    pathToId_[*path] = id;  // so that Take files it under this meeting
    Take(FromUtf8(*path), reply.etag, reply.body);
}

void SyncRun::Fail(const MeetingId& id, const QString& what) {
    result_.summary.errors.push_back(id + ": " + Utf8(what));
}

bool SyncRun::ChangedHereMeanwhile(const MeetingId& id) const {
    // The program may go on changing meetings while a sync runs in the
    // background; a meeting changed since the scan is not overwritten.
    const auto scanned = localHash_.find(id);
    const std::string now = HashFiles(store_.SnapshotMeeting(id));
    return scanned == localHash_.end() ? !now.empty() : now != scanned->second;
}

void SyncRun::LeaveForNextSync(const MeetingId& id) {
    // The record goes back to what the last sync left, without a mark of a
    // write to finish: the next sync sees a change here (and there) and
    // decides again. An error keeps the sync token where it was, so the
    // server's change is listed again.
    const auto before = loaded_.records.find(id);
    if (before != loaded_.records.end() && loaded_.url == state_.url) {
        SyncRecord rec = before->second;
        rec.pendingEtag.clear();
        rec.pendingHash.clear();
        rec.copyId.clear();
        rec.copyHash.clear();
        state_.records[id] = rec;
    } else {
        state_.records.erase(id);
    }
    SaveState();  // a mark left on disk would let a later sync overwrite the change
    Fail(id, QStringLiteral("changed here while it was being synchronized; the next sync takes it"));
}

bool SyncRun::Step(const MeetingId& id, Action action) {
    bool retry = false;
    switch (action) {
    case Action::None:
        break;
    case Action::Record: {
        const Incoming& in = incoming_.at(id);
        state_.records[id] = SyncRecord{in.uid, in.path, in.etag, localHash_.at(id), {}, {}, {}, {}};
        uids_.Set(in.uid, in.occurrence, id);
        uidsDirty_ = true;
        break;
    }
    case Action::Forget:
        state_.records.erase(id);
        uids_.RemoveMeeting(id);
        uidsDirty_ = true;
        break;
    case Action::Send:
    case Action::SendNew:
        DoSend(id, action == Action::SendNew, retry);
        break;
    case Action::Receive:
        if (ChangedHereMeanwhile(id)) {
            LeaveForNextSync(id);
            break;
        }
        DoReceive(id);
        break;
    case Action::Conflict:
        DoConflict(id);
        break;
    case Action::DeleteThere: {
        const SyncRecord& rec = state_.records.at(id);
        const DavReply reply = client_.Delete(FromUtf8(rec.path), FromUtf8(rec.etag));
        CheckReply(reply);
        if (reply.failure == DavFailure::Precondition) return false;
        if (!reply.ok() && reply.failure != DavFailure::NotFound) {
            Fail(id, reply.error);
            break;
        }
        etags_.erase(rec.path);
        state_.records.erase(id);
        uids_.RemoveMeeting(id);
        uidsDirty_ = true;
        result_.summary.deletedThere.push_back(id);
        break;
    }
    case Action::DeleteHere: {
        if (ChangedHereMeanwhile(id)) {
            LeaveForNextSync(id);
            break;
        }
        const StoreStatus status = store_.DeleteMeeting(id);
        if (!status) {
            Fail(id, FromUtf8(status.message));
            break;
        }
        localHash_.erase(id);
        state_.records.erase(id);
        uids_.RemoveMeeting(id);
        uidsDirty_ = true;
        result_.summary.deletedHere.push_back(id);
        break;
    }
    }
    return !retry;
}

void SyncRun::DoSend(const MeetingId& id, bool fresh, bool& retry) {
    const MeetingFiles files = store_.SnapshotMeeting(id);
    const std::string uid = UidFor(id);
    const std::string body = MeetingToICalendar(files, uid, false);
    if (body.empty()) {
        // An event needs a start: such a meeting stays here only.
        result_.summary.skipped.push_back(id + ": not sent, it has no valid date");
        return;
    }
    const auto rec = state_.records.find(id);
    std::string path;
    if (const std::optional<std::string> known = PathFor(id)) path = *known;
    else path = Utf8(client_.MemberPath(FromUtf8(uid) + ".ics"));
    const QString etag = fresh || rec == state_.records.end() ? QString() : FromUtf8(rec->second.etag);
    if (uidsDirty_) SaveUids();  // the UID must outlive a PUT that a kill cuts off
    const DavReply reply = client_.Put(FromUtf8(path), QByteArray::fromStdString(body), etag);
    CheckReply(reply);
    if (reply.failure == DavFailure::Precondition) {
        retry = true;
        return;
    }
    if (!reply.ok()) {
        Fail(id, reply.error);
        return;
    }
    state_.records[id] = SyncRecord{uid, path, Utf8(reply.etag), HashFiles(files), {}, {}, {}, {}};
    pathToId_[path] = id;
    etags_[path] = Utf8(reply.etag);
    result_.summary.sent.push_back(id);
}

void SyncRun::DoReceive(const MeetingId& id) {
    SyncRecord& rec = state_.records[id];
    if (!rec.copyId.empty()) EnsureCopy(id, rec);
    const Incoming& in = incoming_.at(id);
    const MeetingFiles files = IncomingFiles(id);
    const StoreStatus status = store_.CommitMeetingFiles(files, true);
    if (!status) {
        Fail(id, FromUtf8(status.path + ": " + status.message));  // stays marked: the next sync writes it again
        return;
    }
    const std::string hash = HashFiles(files);
    rec = SyncRecord{in.uid, in.path, in.etag, hash, {}, {}, {}, {}};
    pathToId_[in.path] = id;
    localHash_[id] = hash;
    uids_.Set(in.uid, in.occurrence, id);
    uidsDirty_ = true;
    result_.summary.received.push_back(id);
}

void SyncRun::EnsureCopy(const MeetingId& id, SyncRecord& rec) {
    const MeetingId copyId = rec.copyId;
    // The copy is written whole before the meeting is overwritten; if it is
    // not whole, the meeting here still holds our version.
    if (HashFiles(store_.SnapshotMeeting(copyId)) != rec.copyHash) {
        const MeetingFiles local = store_.SnapshotMeeting(id);
        if (!local.meeting) return;
        const MeetingFiles copy = CopyFiles(local, copyId);
        const StoreStatus status = store_.CommitMeetingFiles(copy, true);
        if (!status) {
            Fail(id, QStringLiteral("the conflict copy could not be written: %1").arg(FromUtf8(status.message)));
            return;
        }
    }
    localHash_[copyId] = rec.copyHash;
    result_.summary.conflictCopies.emplace_back(id, copyId);
    if (std::find(work_.begin(), work_.end(), copyId) == work_.end()) work_.push_back(copyId);
    rec.copyId.clear();
    rec.copyHash.clear();
}

void SyncRun::DoConflict(const MeetingId& id) {
    // Planned with a copy; a conflict found later (after a 412) gets its copy now.
    SyncRecord& rec = state_.records[id];
    if (rec.copyId.empty()) {
        rec.copyId = NextFreeId(id);
        rec.copyHash = HashFiles(CopyFiles(store_.SnapshotMeeting(id), rec.copyId));
        const Incoming& in = incoming_.at(id);
        rec.uid = in.uid;
        rec.path = in.path;
        rec.pendingEtag = in.etag;
        rec.pendingHash = HashFiles(IncomingFiles(id));
        SaveState();
    }
    DoReceive(id);
}

}  // namespace krx::sync::internal
