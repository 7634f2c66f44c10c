// The marks of meetings being added with an editor open.
#include <algorithm>
#include <cerrno>
#include <csignal>

#include <unistd.h>

#include "storage/archive.h"
#include "storage/filecommit.h"
#include "storage/meetingstore.h"

namespace krx {

namespace {

constexpr std::string_view kMarkPrefix = ".meeting";

// The id a mark's file name carries; empty for any other name.
std::string MarkedId(std::string_view name) {
    if (name.size() <= kMarkPrefix.size() + kAddingMarkSuffix.size() || !name.starts_with(kMarkPrefix) ||
        !name.ends_with(kAddingMarkSuffix))
        return {};
    const std::string id(name.substr(kMarkPrefix.size(), name.size() - kMarkPrefix.size() - kAddingMarkSuffix.size()));
    return IsStorableMeetingId(id) ? id : std::string();
}

// The process a mark names; 0 when its content is not a process id.
long MarkedProcess(const std::string& text) {
    std::size_t digits = 0;
    while (digits < text.size() && digits < 10 && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || text.substr(digits) != "\n") return 0;
    return std::stol(text.substr(0, digits));
}

}  // namespace

std::string MeetingStore::AddingMarkPath(std::string_view id) const {
    return MeetingFileName(kMarkPrefix, id, kAddingMarkSuffix);
}

MeetingId MeetingStore::BeginAdding(MeetingRecord record, StoreStatus* status) {
    return AddMeetingMarked(std::move(record), status, true);
}

void MeetingStore::FinishAdding(std::string_view id) {
    const std::string trimmed = TrimmedId(id);
    if (!IsStorableMeetingId(trimmed)) return;
    ::unlink(AddingMarkPath(trimmed).c_str());  // a missing mark is fine
    if (const auto found = adding_.find(trimmed); found != adding_.end()) adding_.erase(found);
}

void MeetingStore::NoteAddingMarks(const std::vector<std::string>& hiddenNames) {
    marksSeen_.clear();
    for (const std::string& name : hiddenNames)
        if (std::string id = MarkedId(name); !id.empty()) marksSeen_.push_back(std::move(id));
    std::sort(marksSeen_.begin(), marksSeen_.end());
}

std::vector<MeetingId> MeetingStore::InterruptedAdds() {
    std::vector<MeetingId> found;
    const long self = static_cast<long>(::getpid());
    // A mark handled since (kept or removed) is gone and is passed over.
    for (const std::string& id : marksSeen_) {
        std::string text;
        if (!ReadWholeFile(AddingMarkPath(id), text)) continue;
        const long pid = MarkedProcess(text);
        // This process's own marks are live only while it adds that meeting:
        // a program started again may well get the process id it had.
        if (pid == self ? adding_.contains(id) : !WriterIsGone(pid)) continue;
        if (map_.contains(id)) {
            found.push_back(id);
            continue;
        }
        // The meeting was never written: what an add of it with its items
        // wrote before it was cut short belongs to no meeting.
        const std::string directory = dir_();
        for (ItemKind kind : {ItemKind::Agenda, ItemKind::Attendees, ItemKind::Minutes, ItemKind::Todos})
            ::unlink(ItemFileName(directory, kind, id).c_str());
        FinishAdding(id);
    }
    return found;
}

}  // namespace krx
