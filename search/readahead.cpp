/*
 * A worker thread queues the files' texts in list order, at most 256 ahead, and Next takes them
 * from the front.
 */
#include "search/readahead.h"

namespace krx::search {

ReadAhead::ReadAhead(int folderFd, std::vector<std::string> files)
    : folderFd_(folderFd), files_(std::move(files)), thread_([this] { Run(); }) {}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Wakes Run if it waits on a full queue, or the join would never return.
    changed_.notify_all();
    thread_.join();
}

void ReadAhead::Run() {
    for (const std::string& file : files_) {
        std::optional<MeetingTexts> texts = ReadMeetingTexts(folderFd_, file);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || ready_.size() < kAhead; });
        if (stop_) return;
        // Queued even when nullopt, so results stay in step with the files.
        ready_.push_back(std::move(texts));
        lock.unlock();
        changed_.notify_all();
    }
}

std::optional<MeetingTexts> ReadAhead::Next() {
    std::unique_lock lock(mutex_);
    // Has no end-of-list condition: a call past the last file would wait forever.
    changed_.wait(lock, [this] { return !ready_.empty(); });
    std::optional<MeetingTexts> texts = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return texts;
}

}  // namespace krx::search
