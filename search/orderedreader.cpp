#include "search/orderedreader.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "storage/archive.h"
#include "storage/meetingstore.h"

namespace krx::search {

std::optional<std::int64_t> SortKey(const OleDateTime& date) {
    const auto p = date.parts();
    if (!p) return std::nullopt;
    return ((((std::int64_t{p->year} * 100 + p->month) * 100 + p->day) * 100 + p->hour) * 100 + p->minute) * 100 +
           p->second;
}

OrderedReader::OrderedReader(std::string folder, int folderFd, std::vector<std::string> files,
                             const Tokenizer& tokenizer)
    : folder_(std::move(folder)), folderFd_(folderFd), files_(std::move(files)), tokenizer_(tokenizer),
      thread_([this] { Run(); }) {}

OrderedReader::~OrderedReader() { Stop(); }

void OrderedReader::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::vector<OrderedReader::Parsed> OrderedReader::ReadRange(std::size_t from, std::size_t to) {
    std::vector<Parsed> parsed;
    parsed.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) {
        FileStamp stamp;
        std::string bytes;
        MeetingRecord record;
        if (i % 64 == 0) {
            std::lock_guard lock(mutex_);
            if (stop_) return {};
        }
        if (!ReadStampedAt(folderFd_, files_[i], bytes, stamp) || !CheckMeetingBytes(bytes, record).empty()) continue;
        parsed.push_back(Parsed{Found{0, files_[i], stamp, std::move(bytes)}, SortKey(record.date), std::move(record.id)});
    }
    return parsed;
}

std::vector<OrderedReader::Found> OrderedReader::Order(std::vector<Parsed> first, std::vector<Parsed> second) {
    // Of two files with one id the later name holds the meeting, as loading
    // takes it (the names come sorted, the second part after the first).
    std::unordered_map<std::string_view, Parsed*> byId;
    byId.reserve(first.size() + second.size());
    for (std::vector<Parsed>* part : {&first, &second})
        for (Parsed& p : *part) byId[p.id] = &p;
    // Places in date order, the meetings of one second (and the undated
    // ones) by file name; a second with more meetings than its digits tell
    // apart sends the rest before the newest (they list a little out of
    // order, as they do when added one by one).
    std::vector<Parsed*> sorted;
    sorted.reserve(byId.size());
    for (auto& entry : byId) sorted.push_back(entry.second);
    std::sort(sorted.begin(), sorted.end(), [](const Parsed* a, const Parsed* b) {
        if (a->key != b->key) return a->key < b->key;  // nullopt (undated) first
        return a->found.file < b->found.file;
    });
    std::vector<Found> meetings;
    meetings.reserve(sorted.size());
    std::vector<Found> crowded;
    std::optional<std::int64_t> lastKey;
    std::int64_t place = 0, last = 0;
    for (Parsed* r : sorted) {
        if (!r->key) {
            place = place + 1;
        } else if (r->key != lastKey) {
            place = *r->key * kPerSecond;
            lastKey = r->key;
        } else if (place - *r->key * kPerSecond + 1 < kPerSecond) {
            ++place;
        } else {
            crowded.push_back(std::move(r->found));
            continue;
        }
        last = place;
        r->found.row = -place;
        meetings.push_back(std::move(r->found));
    }
    for (Found& f : crowded) {
        f.row = -++last;
        meetings.push_back(std::move(f));
    }
    std::sort(meetings.begin(), meetings.end(), [](const Found& a, const Found& b) { return a.row < b.row; });
    return meetings;
}

void OrderedReader::Run() {
    // The meeting files are read in two halves, the first by the thread
    // that asks for the count (it has nothing else to do until then).
    std::vector<Parsed> second = ReadRange(files_.size() / 2, files_.size());
    std::vector<Parsed> first;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || firstHalf_.has_value(); });
        if (stop_) return;
        first = std::move(*firstHalf_);
    }
    std::vector<Found> meetings = Order(std::move(first), std::move(second));
    {
        std::lock_guard lock(mutex_);
        count_ = meetings.size();
    }
    changed_.notify_all();
    // Handed over a batch at a time: one wake-up per batch, not per meeting.
    std::vector<OrderedMeeting> batch;
    auto handOver = [&] {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || ready_.size() < kAhead; });
        if (stop_) return false;
        for (OrderedMeeting& m : batch) ready_.push_back(std::move(m));
        batch.clear();
        lock.unlock();
        changed_.notify_all();
        return true;
    };
    for (Found& found : meetings) {
        std::string items;
        std::optional<MeetingTexts> texts = TextsFromBytes(folderFd_, found.bytes, &items);
        std::string().swap(found.bytes);
        if (texts)
            for (const std::string& field : texts->fields) CollectWords(tokenizer_, field, words_);
        if (texts)
            batch.push_back(OrderedMeeting{found.row, std::move(found.file), found.stamp, std::move(items), std::move(*texts)});
        if (batch.size() == kBatch && !handOver()) return;
    }
    if (!batch.empty() && !handOver()) return;
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

std::size_t OrderedReader::count() {
    if (!readFirstHalf_) {
        readFirstHalf_ = true;
        std::vector<Parsed> first = ReadRange(0, files_.size() / 2);
        {
            std::lock_guard lock(mutex_);
            firstHalf_ = std::move(first);
        }
        changed_.notify_all();
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return count_.has_value(); });
    return *count_;
}

std::optional<OrderedMeeting> OrderedReader::Next() {
    if (taken_.empty()) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
        taken_.swap(ready_);
        lock.unlock();
        changed_.notify_all();
        if (taken_.empty()) return std::nullopt;
    }
    OrderedMeeting next = std::move(taken_.front());
    taken_.pop_front();
    return next;
}

}  // namespace krx::search
