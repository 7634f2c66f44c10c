#pragma once
// Reads every meeting of a folder for an index made from nothing, on a
// thread of its own, and hands the meetings over newest first: the order of
// their rowids, the one order in which the text index takes rows without
// writing out what it holds at every step back. The meeting files are read
// first (their dates give the order), then each meeting's item files, a
// little ahead of the thread that writes them into the index.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "search/folderscan.h"
#include "search/meetingtexts.h"
#include "search/wordlist.h"

namespace krx::search {

// The date as yyyymmddhhmmss of the stored local time; nullopt for a
// meeting without a usable date.
std::optional<std::int64_t> SortKey(const OleDateTime& date);

struct OrderedMeeting {
    std::int64_t row = 0;
    std::string file;
    FileStamp stamp;
    std::string items;  // see ItemStamps
    MeetingTexts texts;
};

class OrderedReader {
public:
    // Starts reading the meeting files `files` of `folder` (open as
    // `folderFd`, which must stay open), gathering their words with
    // `tokenizer` (this object's alone while it reads).
    OrderedReader(std::string folder, int folderFd, std::vector<std::string> files, const Tokenizer& tokenizer);
    ~OrderedReader();
    OrderedReader(const OrderedReader&) = delete;
    OrderedReader& operator=(const OrderedReader&) = delete;

    // How many meetings Next gives: reads a part of the meeting files
    // itself, then waits until all are read.
    std::size_t count();
    // The next meeting, newest first; nullopt after the last.
    std::optional<OrderedMeeting> Next();
    // Stops reading (waiting for the thread to end).
    void Stop();
    // Every word of the meetings given, once Next has said there are no
    // more or the reading was stopped.
    const WordSet& words() const { return words_; }

    // Rowids as the schema gives them: minus the meeting's place in date
    // order (yyyymmddhhmmss and three digits for dated meetings, 1 up for
    // undated ones).
    static constexpr std::int64_t kPerSecond = 1000;
    static constexpr std::int64_t kUndatedRows = 999999999999;

private:
    struct Found {
        std::int64_t row = 0;
        std::string file;
        FileStamp stamp;
        std::string bytes;
    };
    struct Parsed {
        Found found;
        std::optional<std::int64_t> key;
        std::string id;
    };
    void Run();
    std::vector<Parsed> ReadRange(std::size_t from, std::size_t to);
    static std::vector<Found> Order(std::vector<Parsed> first, std::vector<Parsed> second);

    static constexpr std::size_t kAhead = 256;
    static constexpr std::size_t kBatch = 32;
    std::string folder_;
    int folderFd_;
    std::vector<std::string> files_;
    const Tokenizer& tokenizer_;
    WordSet words_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool readFirstHalf_ = false;                   // by count()
    std::optional<std::vector<Parsed>> firstHalf_;  // what it read
    std::optional<std::size_t> count_;
    std::deque<OrderedMeeting> ready_;
    std::deque<OrderedMeeting> taken_;  // the writer's, out of the lock
    bool finished_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace krx::search
