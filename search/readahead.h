#pragma once
// Reads meetings on a thread of its own, a little ahead of the one that
// writes them into the index: reading the files and filling the index then
// take turns on two processors instead of one.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "search/meetingtexts.h"

namespace krx::search {

class ReadAhead {
public:
    // Starts reading `files` (names in `folderFd`, which must stay open).
    ReadAhead(int folderFd, std::vector<std::string> files);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The texts of the next file in the list (nullopt when it holds no
    // meeting); waits for them when need be. Only as many calls as files.
    std::optional<MeetingTexts> Next();

private:
    void Run();

    static constexpr std::size_t kAhead = 256;
    int folderFd_;
    std::vector<std::string> files_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::optional<MeetingTexts>> ready_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace krx::search
