/*
 * Turns a store's change notices into index work: a changed meeting is read again from its file, a
 * deleted one dropped by id, a reload checks the whole folder.
 */
#include "search/indexfollower.h"

#include "search/searchindex.h"

namespace krx::search {

bool IndexFollower::Apply(SearchIndex& index, const MeetingStore& store, const StoreNotice& notice) {
    const std::string folder = store.workingDirectory();
    switch (notice.change) {
    case StoreChange::Added:
    case StoreChange::Modified:
    case StoreChange::ItemsWritten: {
        const std::string path = store.MeetingFilePath(notice.meetingId);
        // Without a slash, npos + 1 wraps to 0 and the whole path is passed.
        return index.UpdateMeeting(folder, path.substr(path.find_last_of('/') + 1));
    }
    case StoreChange::Deleted: return index.RemoveMeeting(notice.meetingId);
    case StoreChange::Reloaded: return index.Sync(folder);
    }
    return false;
}

}  // namespace krx::search
