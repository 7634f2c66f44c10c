/*
 * Runs one sync from listing the server to saving what was learned, with SyncRun's members as the
 * shared state. Prepare loads the last state, ListServer fills the map of paths to ETags,
 * ScanLocal hashes the local meetings, and FetchChanged downloads what differs and sorts it
 * through Take. From these Plan makes the work queue, which Run empties one meeting at a time,
 * saving as it goes. The order matters, as later stages read what earlier ones left. Failures that
 * end the sync travel as exceptions, which Run turns into the result.
 */
#include "syncrun.h"

namespace krx::sync {
namespace internal {

SyncResult SyncRun::Run() {
    try {
        Prepare();
        ListServer();
        if (StopAsked()) throw StoppedEarly{};
        ScanLocal();
        FetchChanged();
        if (StopAsked()) throw StoppedEarly{};
        // Must come before Plan, which collects ids from incoming_ and would miss events still
        // waiting in newcomers_.
        PlaceNewcomers();
        Plan();
        const std::size_t planned = work_.size();
        std::size_t done = 0;
        while (!work_.empty()) {
            if (options_.cancelled && options_.cancelled()) {
                result_.cancelled = true;
                break;
            }
            if (markChecked_.count(work_.front()) == 0) MarkAhead();
            const MeetingId id = work_.front();
            work_.pop_front();
            Execute(id);
            // With saveEvery at 64 and 1600 records Batch() is 100; up to 1039 records it stays
            // 64.
            if (++sinceSave_ >= Batch()) SaveState();
            if (options_.progress) options_.progress(++done, planned, result_.summary);
        }
        // The token moves on only when every change it covers was taken.
        if (result_.summary.errors.empty() && !result_.cancelled) state_.token = Utf8(newToken_);
        SaveUids();
        // A sync with nothing to do writes nothing.
        if (state_ != loaded_) SaveState();
    } catch (const StoppedEarly&) {
        // Listing and reading write nothing: stopped there, nothing is saved.
        result_.cancelled = true;
    } catch (const Abort& abort) {
        result_.outcome = abort.outcome;
        result_.message = abort.message;
        // LocalFailure is what the saves themselves throw, so they are not tried again; before
        // Plan there is no work to record.
        if (abort.outcome != SyncOutcome::LocalFailure && planned_) {
            // What was done so far stays recorded; the next sync goes on from there.
            try {
                // A second failure is swallowed, so the caller still gets the first outcome and
                // message.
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
    // Copied before the URL check, so that dropping the state for a new URL counts as a change and
    // gets saved.
    loaded_ = state_;
    const std::string url = Utf8(client_.collectionUrl());
    // Paths, ETags and the token mean nothing in another collection, so the state starts empty.
    // The UID file is kept, and Take can still match events to meetings by it.
    if (state_.url != url) state_ = SyncState{url, {}, {}, {}};
    for (const auto& [id, rec] : state_.records) pathToId_[rec.path] = id;
}

// Ends the sync when the server cannot be reached or answers 401. Other failures are left to the
// caller: a sync report refused with 403, say, falls through to the full listing.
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
            // The report names only differences, so the full map is first rebuilt from the state.
            // With a=1 and b=2 recorded, a member b=3 and a removed a leave just b=3.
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
    // Otherwise newToken_ stays empty, and once that is saved the next sync lists everything.
    if (options_.useSyncReport && listing.syncCollection) newToken_ = listing.syncToken;
}

void SyncRun::ScanLocal() {
    store_.map().forEach([this](std::string_view key, const MeetingRecord&) {
        localHash_[std::string(key)] = HashFiles(store_.SnapshotMeeting(key));
    });
}

void SyncRun::FetchChanged() {
    std::erase_if(state_.ignored, [this](const auto& entry) { return etags_.count(entry.first) == 0; });
    std::vector<QString> wanted;
    for (const auto& [path, etag] : etags_) {
        if (const auto known = pathToId_.find(path); known != pathToId_.end()) {
            const SyncRecord& rec = state_.records.at(known->second);
            // A pending record is fetched even under its old ETag, because finishing the cut-short
            // write needs the content again.
            if (etag == rec.etag && !rec.pending()) continue;
        } else if (const auto ignored = state_.ignored.find(path); ignored != state_.ignored.end() && ignored->second == etag) {
            continue;
        }
        wanted.push_back(FromUtf8(path));
    }
    // With 450 wanted and fetchBatch at 200 the ranges are 0 to 200, 200 to 400 and 400 to 450.
    // fetchBatch must be above 0, or start would not advance.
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
        if (end < wanted.size() && StopAsked()) throw StoppedEarly{};
    }
}

void SyncRun::Take(const QString& qpath, const QString& qetag, const QByteArray& data) {
    const std::string path = Utf8(qpath), etag = Utf8(qetag);
    // There() compares against this map, so it has to hold the ETag of the content just read,
    // which may be newer than the listed one.
    etags_[path] = etag;
    ICalendarRead read = ReadICalendar(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    if (!read.error.empty() || read.meetings.empty()) {
        const std::string why = !read.error.empty() ? read.error : read.skipped.empty() ? "no event in it" : read.skipped.front();
        result_.summary.skipped.push_back(path + ": " + why);
        // Remembered with its ETag, so FetchChanged passes over it until the server's copy
        // changes.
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
    // The path decides first; the UID file helps where the state has no record of the path, as
    // after a change of URL.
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

}  // namespace internal

std::string ConflictCopyTitle(const std::string& title) { return title + " (conflict copy)"; }

// One SyncRun serves one sync: Run moves its result out and leaves its maps filled.
SyncResult RunSync(MeetingStore& store, DavClient& client, const SyncOptions& options) {
    return internal::SyncRun(store, client, options).Run();
}

}  // namespace krx::sync
