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

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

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
    void Execute(const MeetingId& id);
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
    int sinceSave_ = 0;
    bool uidsDirty_ = false;
    bool planned_ = false;  // from here on the state and the UID file record work done
};

SyncResult SyncRun::Run() {
    try {
        Prepare();
        ListServer();
        ScanLocal();
        FetchChanged();
        PlaceNewcomers();
        Plan();
        while (!work_.empty()) {
            const MeetingId id = work_.front();
            work_.pop_front();
            Execute(id);
            if (++sinceSave_ >= options_.saveEvery) SaveState();
        }
        // The token moves on only when every change it covers was taken.
        if (result_.summary.errors.empty()) state_.token = Utf8(newToken_);
        SaveUids();
        // A sync with nothing to do writes nothing.
        if (state_ != loaded_) SaveState();
    } catch (const Abort& abort) {
        result_.outcome = abort.outcome;
        result_.message = abort.message;
        if (abort.outcome != SyncOutcome::LocalFailure && planned_) {
            // What was done so far stays recorded; the next sync goes on from there.
            try {
                SaveUids();
                SaveState();
            } catch (const Abort&) {
            }
        }
    }
    return std::move(result_);
}

void SyncRun::Prepare() {
    std::string error;
    if (!uids_.Load(&error)) throw Abort{SyncOutcome::LocalFailure, QStringLiteral("the UID file cannot be read: %1").arg(FromUtf8(error))};
    state_ = LoadSyncState(dir_, &error);
    loaded_ = state_;
    const std::string url = Utf8(client_.collectionUrl());
    if (state_.url != url) state_ = SyncState{url, {}, {}, {}};
    for (const auto& [id, rec] : state_.records) pathToId_[rec.path] = id;
}

void SyncRun::CheckReply(const DavReply& reply) {
    if (reply.failure == DavFailure::Unreachable) throw Abort{SyncOutcome::Unreachable, reply.error};
    if (reply.failure == DavFailure::Unauthorized && reply.status == 401) {
        throw Abort{SyncOutcome::Unauthorized, QStringLiteral("the server refused the login")};
    }
}

void SyncRun::ListServer() {
    DavListing listing;
    if (options_.useSyncReport && !state_.token.empty()) {
        const DavReply reply = client_.SyncChanges(FromUtf8(state_.token), listing);
        CheckReply(reply);
        if (reply.ok()) {
            for (const auto& [id, rec] : state_.records) etags_[rec.path] = rec.etag;
            for (const auto& [path, etag] : state_.ignored) etags_[path] = etag;
            for (const DavMember& m : listing.members) etags_[Utf8(m.path)] = Utf8(m.etag);
            for (const QString& path : listing.removed) etags_.erase(Utf8(path));
            newToken_ = listing.syncToken;
            return;
        }
        // A token the server forgot: list everything instead.
    }
    const DavReply reply = client_.List(listing);
    CheckReply(reply);
    if (reply.failure == DavFailure::Unauthorized) throw Abort{SyncOutcome::Unauthorized, reply.error};
    if (reply.failure == DavFailure::NotFound || (reply.ok() && !listing.isCalendar)) {
        throw Abort{SyncOutcome::NotCalendar, QStringLiteral("%1 is not a calendar collection").arg(client_.collectionPath())};
    }
    if (!reply.ok()) throw Abort{SyncOutcome::NotCalendar, reply.error};
    for (const DavMember& m : listing.members) etags_[Utf8(m.path)] = Utf8(m.etag);
    if (options_.useSyncReport && listing.syncCollection) newToken_ = listing.syncToken;
}

void SyncRun::ScanLocal() {
    store_.map().forEach([this](const std::string& key, const MeetingRecord&) {
        localHash_[key] = HashFiles(store_.SnapshotMeeting(key));
    });
}

void SyncRun::FetchChanged() {
    std::erase_if(state_.ignored, [this](const auto& entry) { return etags_.count(entry.first) == 0; });
    std::vector<QString> wanted;
    for (const auto& [path, etag] : etags_) {
        if (const auto known = pathToId_.find(path); known != pathToId_.end()) {
            const SyncRecord& rec = state_.records.at(known->second);
            if (etag == rec.etag && !rec.pending()) continue;
        } else if (const auto ignored = state_.ignored.find(path); ignored != state_.ignored.end() && ignored->second == etag) {
            continue;
        }
        wanted.push_back(FromUtf8(path));
    }
    for (std::size_t start = 0; start < wanted.size(); start += static_cast<std::size_t>(options_.fetchBatch)) {
        const std::size_t end = std::min(wanted.size(), start + static_cast<std::size_t>(options_.fetchBatch));
        std::vector<DavObject> objects;
        const DavReply reply = client_.Multiget({wanted.begin() + static_cast<std::ptrdiff_t>(start),
                                                 wanted.begin() + static_cast<std::ptrdiff_t>(end)}, objects);
        CheckReply(reply);
        if (!reply.ok()) throw Abort{SyncOutcome::Unreachable, reply.error};
        for (const DavObject& o : objects) {
            const std::string path = Utf8(o.path);
            // The listing's ETag when the answer left it out.
            Take(o.path, o.etag.isEmpty() ? FromUtf8(etags_[path]) : o.etag, o.data);
        }
    }
}

void SyncRun::Take(const QString& qpath, const QString& qetag, const QByteArray& data) {
    const std::string path = Utf8(qpath), etag = Utf8(qetag);
    etags_[path] = etag;
    ICalendarRead read = ReadICalendar(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    if (!read.error.empty() || read.meetings.empty()) {
        const std::string why = !read.error.empty() ? read.error : read.skipped.empty() ? "no event in it" : read.skipped.front();
        result_.summary.skipped.push_back(path + ": " + why);
        state_.ignored[path] = etag;
        return;
    }
    state_.ignored.erase(path);
    // One resource is one meeting: a repeating event gives its first occurrence.
    ImportedMeeting& first = read.meetings.front();
    if (read.meetings.size() > 1) {
        result_.summary.skipped.push_back(path + ": a repeating event; only its first occurrence is taken");
    }
    Incoming in{path, etag, first.uid, first.occurrence, std::move(first.files), !first.originalId.empty()};
    std::optional<MeetingId> id;
    if (const auto known = pathToId_.find(path); known != pathToId_.end()) {
        id = known->second;
    } else {
        id = uids_.MeetingOf(in.uid, in.occurrence);
    }
    if (id && incoming_.count(*id) == 0) {
        incoming_[*id] = std::move(in);
    } else if (id) {
        result_.summary.skipped.push_back(path + ": the same event as " + incoming_[*id].path);
    } else {
        in.files.id = first.originalId;
        newcomers_.push_back(std::move(in));
    }
}

bool SyncRun::Taken(const MeetingId& id) const {
    return store_.map().contains(id) || reserved_.count(id) != 0 || state_.records.count(id) != 0 ||
           uids_.UidOf(id).has_value();
}

MeetingId SyncRun::NextFreeId(const MeetingId& from) {
    // Ids are creation seconds: the next free second after `from` (or after
    // now, for an id of another form).
    std::optional<DateParts> parts;
    if (from.size() == 16) {
        DateParts p;
        if (std::sscanf(from.c_str(), "%4d%2d%2d%2d%2d%2d", &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second) == 6) {
            const OleDateTime date = OleDateTime::FromParts(p);
            if (date.isValid()) parts = date.parts();
        }
    }
    OleDateTime date = parts ? OleDateTime::FromParts(*parts) : OleDateTime::Now();
    MeetingId id = FormatMeetingId(date.parts().value_or(DateParts{}));
    while (Taken(id) || id == from) {
        date = date.addSeconds(1).value_or(date);
        id = FormatMeetingId(date.parts().value_or(DateParts{}));
    }
    reserved_.insert(id);
    return id;
}

void SyncRun::PlaceNewcomers() {
    for (Incoming& in : newcomers_) {
        MeetingId id = in.files.id;
        in.files.id.clear();
        // A meeting made there under an id that a different meeting has here
        // gets the next free one; the UID file remembers which.
        if (!IsStorableMeetingId(id) || Taken(id)) id = NextFreeId(id.empty() ? NewMeetingId() : id);
        reserved_.insert(id);
        uids_.Set(in.uid, in.occurrence, id);
        uidsDirty_ = true;
        incoming_[id] = std::move(in);
    }
    newcomers_.clear();
}

std::optional<std::string> SyncRun::PathFor(const MeetingId& id) const {
    if (const auto in = incoming_.find(id); in != incoming_.end()) return in->second.path;
    if (const auto rec = state_.records.find(id); rec != state_.records.end()) return rec->second.path;
    return std::nullopt;
}

Side SyncRun::There(const MeetingId& id) const {
    const std::optional<std::string> path = PathFor(id);
    if (!path || etags_.count(*path) == 0) return Side::Absent;
    const auto rec = state_.records.find(id);
    if (rec != state_.records.end() && !rec->second.pending() && rec->second.path == *path &&
        rec->second.etag == etags_.at(*path))
        return Side::Unchanged;
    return Side::Changed;
}

Side SyncRun::Here(const MeetingId& id) const {
    const auto local = localHash_.find(id);
    const auto rec = state_.records.find(id);
    if (rec != state_.records.end() && rec->second.pending()) {
        // A write of the server's version that was cut short: the files here
        // are ours to finish, unless the server's version is gone meanwhile.
        if (There(id) != Side::Absent) return Side::Unchanged;
    }
    if (local == localHash_.end()) return Side::Absent;
    if (rec != state_.records.end() && rec->second.hash == local->second) return Side::Unchanged;
    return Side::Changed;
}

MeetingFiles SyncRun::IncomingFiles(const MeetingId& id) const {
    const Incoming& in = incoming_.at(id);
    MeetingFiles files = in.files;
    if (!in.own && store_.map().contains(id)) {
        // Another client's event says nothing of our item lists: keep ours.
        const MeetingFiles local = store_.SnapshotMeeting(id);
        for (std::size_t k = 0; k < files.items.size(); ++k) {
            if (!files.items[k]) files.items[k] = local.items[k];
        }
    }
    files.id = id;
    return WithMeetingId(files, id);
}

Action SyncRun::DecideFor(const MeetingId& id) const {
    const Side here = Here(id), there = There(id);
    if (there == Side::Changed && incoming_.count(id) == 0) return Action::None;  // unreadable there
    bool same = false;
    if (here == Side::Changed && there == Side::Changed) {
        same = HashFiles(IncomingFiles(id)) == localHash_.at(id);
    }
    return Decide(here, there, same);
}

std::string SyncRun::UidFor(const MeetingId& id) {
    if (const auto rec = state_.records.find(id); rec != state_.records.end() && !rec->second.uid.empty()) return rec->second.uid;
    if (const auto in = incoming_.find(id); in != incoming_.end()) return in->second.uid;
    if (const auto known = uids_.UidOf(id)) return known->first;
    const std::string uid = Utf8(QUuid::createUuid().toString(QUuid::WithoutBraces));
    uids_.Set(uid, "", id);
    uidsDirty_ = true;
    return uid;
}

MeetingFiles SyncRun::CopyFiles(const MeetingFiles& local, const MeetingId& copyId) const {
    MeetingFiles copy = local;
    MeetingRecord record = DecodeMeeting(*local.meeting);
    record.id = copyId;
    record.title = ConflictCopyTitle(record.title);
    copy.meeting = EncodeMeeting(record);
    copy.id = copyId;
    return copy;
}

void SyncRun::Plan() {
    std::set<MeetingId> ids;
    for (const auto& [id, hash] : localHash_) ids.insert(id);
    for (const auto& [id, rec] : state_.records) ids.insert(id);
    for (const auto& [id, in] : incoming_) ids.insert(id);
    bool marked = false;
    planned_ = true;
    for (const MeetingId& id : ids) {
        const Action action = DecideFor(id);
        if (action == Action::None) continue;
        work_.push_back(id);
        if (action == Action::SendNew) UidFor(id);  // kept before the PUT, so a rerun PUTs the same UID
        if (action != Action::Receive && action != Action::Conflict) continue;
        // Marked before any of them is written: a write cut short is finished
        // by the next sync, not taken for a change made here.
        SyncRecord& rec = state_.records[id];
        const Incoming& in = incoming_.at(id);
        if (rec.path.empty()) rec = SyncRecord{in.uid, in.path, {}, {}, {}, {}, {}, {}};
        const MeetingFiles files = IncomingFiles(id);
        rec.pendingEtag = in.etag;
        rec.pendingHash = HashFiles(files);
        if (action == Action::Conflict) {
            rec.copyId = NextFreeId(id);
            rec.copyHash = HashFiles(CopyFiles(store_.SnapshotMeeting(id), rec.copyId));
        }
        marked = true;
    }
    SaveUids();
    if (marked) SaveState();
}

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
    const StoreStatus status = store_.RestoreMeeting(files);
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
        const StoreStatus status = store_.RestoreMeeting(copy);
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

void SyncRun::SaveState() {
    sinceSave_ = 0;
    const StoreStatus status = SaveSyncState(dir_, state_);
    if (!status) throw Abort{SyncOutcome::LocalFailure, QStringLiteral("the sync state cannot be saved: %1").arg(FromUtf8(status.message))};
}

void SyncRun::SaveUids() {
    if (!uidsDirty_) return;
    const StoreStatus status = uids_.Save();
    if (!status) throw Abort{SyncOutcome::LocalFailure, QStringLiteral("the UID file cannot be saved: %1").arg(FromUtf8(status.message))};
    uidsDirty_ = false;
}

}  // namespace

std::string ConflictCopyTitle(const std::string& title) { return title + " (conflict copy)"; }

SyncResult RunSync(MeetingStore& store, DavClient& client, const SyncOptions& options) {
    return SyncRun(store, client, options).Run();
}

}  // namespace krx::sync
