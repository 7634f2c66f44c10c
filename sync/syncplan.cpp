// Which meeting a server event is, what each side did since the last sync,
// and the plan of the steps.
#include "syncrun.h"

namespace krx::sync::internal {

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
    planned_ = true;
    for (const MeetingId& id : ids) {
        const Action action = DecideFor(id);
        if (action == Action::None) continue;
        work_.push_back(id);
        if (action == Action::SendNew) UidFor(id);  // kept before the PUT, so a rerun PUTs the same UID
    }
    SaveUids();
}

void SyncRun::MarkAhead() {
    // The writes here of the next steps are marked just before they are
    // made, a batch at a time: a write cut short is finished by the next
    // sync, not taken for a change made here. (Marking them all at the start
    // would let a sync cut off early claim meetings edited here afterwards.)
    bool marked = false;
    int looked = 0;
    for (const MeetingId& id : work_) {
        if (looked++ >= Batch()) break;
        if (!markChecked_.insert(id).second) continue;
        const Action action = DecideFor(id);
        if (action != Action::Receive && action != Action::Conflict) continue;
        SyncRecord& rec = state_.records[id];
        const Incoming& in = incoming_.at(id);
        if (rec.path.empty()) rec = SyncRecord{in.uid, in.path, {}, {}, {}, {}, {}, {}};
        rec.pendingEtag = in.etag;
        rec.pendingHash = HashFiles(IncomingFiles(id));
        if (action == Action::Conflict) {
            rec.copyId = NextFreeId(id);
            rec.copyHash = HashFiles(CopyFiles(store_.SnapshotMeeting(id), rec.copyId));
        }
        marked = true;
    }
    if (marked) SaveState();
}

}  // namespace krx::sync::internal
