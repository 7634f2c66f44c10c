#include "storage/meetingreader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "storage/archive.h"
#include "storage/folderreader.h"
#include "storage/meetingstore.h"

namespace krx {

namespace {

std::atomic<unsigned> g_threads{0};

// Beyond a few threads the folder's own locks, not the cores, set the pace.
constexpr unsigned kMaxThreads = 4;
// Files a thread reads at a time: a few of the reader's batches.
constexpr std::size_t kChunk = 512;
// Below this, starting threads costs more than they save.
constexpr std::size_t kMinThreadedFiles = 4 * kChunk;

void Decode(int folderFd, const std::string& name, const std::string& bytes, int error, bool quick,
            std::string& again, ReadMeeting& out) {
    out.reason.clear();
    // A file that cannot be opened is passed over, as one that vanished
    // since the listing would be; one too large to be a meeting is left unread.
    if (error != 0) {
        out.kind = error == EFBIG ? ReadMeeting::Kind::TooLarge : ReadMeeting::Kind::Unreadable;
        return;
    }
    std::string reason = CheckMeetingBytes(bytes, out.record);
    if (!reason.empty() && quick) {
        // Read without asking its type or size: before it counts as damaged,
        // the careful read has its say (a short read, a file that became
        // something else since the listing).
        int againError = 0;
        if (!ReadWholeFileAt(folderFd, name, again, &againError)) {
            out.kind = againError == EFBIG ? ReadMeeting::Kind::TooLarge : ReadMeeting::Kind::Unreadable;
            return;
        }
        reason = CheckMeetingBytes(again, out.record);
    }
    if (!reason.empty()) {
        out.kind = ReadMeeting::Kind::Damaged;
        out.reason = std::move(reason);
        return;
    }
    out.kind = ReadMeeting::Kind::Meeting;
}

// The listing is cut into chunks. Helper threads take the next chunk not yet
// taken; the caller takes the chunks in order, reading one itself when no
// helper has it (so a helper that the machine does not run holds nothing
// up), or a later free one while it waits, and hands each file on. A chunk
// is read only when the caller has handed on the one `window_` chunks
// before it, whose slot it reuses: the memory stays a few chunks'.
class ChunkedRead {
public:
    ChunkedRead(int folderFd, const std::vector<std::string>& names, const std::vector<bool>& regular,
                unsigned threads)
        : folderFd_(folderFd),
          names_(names),
          regular_(regular),
          chunks_((names.size() + kChunk - 1) / kChunk),
          window_(std::min<std::size_t>(chunks_, threads == 1 ? 1 : 4 * std::size_t{threads})),
          slots_(window_),
          state_(std::make_unique<std::atomic<unsigned char>[]>(chunks_)),
          threads_(threads) {
        for (std::size_t c = 0; c < chunks_; ++c) state_[c].store(kFree, std::memory_order_relaxed);
        // Made here, so that the slots lie on the caller's heap: a helper's
        // own heap would keep its pages once the helper is gone.
        for (std::vector<ReadMeeting>& slot : slots_) slot.resize(std::min(kChunk, names.size()));
    }

    void Run(const TakeMeetingFn& take) {
        // The helpers are stopped and waited for however this ends, a throw
        // from `take` included.
        struct Helpers {
            ChunkedRead& read;
            std::vector<std::thread> threads;
            ~Helpers() {
                {
                    const std::lock_guard lock(read.mutex_);
                    read.stop_ = true;
                }
                read.changed_.notify_all();
                for (std::thread& t : threads) t.join();
            }
        } helpers{*this, {}};
        for (unsigned t = 1; t < threads_; ++t) {
            try {
                helpers.threads.emplace_back([this] { Help(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: fewer read
            }
        }
        FolderReader reader(folderFd_, kMaxStoredFileBytes);
        std::string again;
        bool going = true;
        for (std::size_t c = 0; going && c < chunks_; ++c) {
            Await(c, reader, again);
            std::vector<ReadMeeting>& slot = slots_[c % window_];
            const std::size_t from = c * kChunk, count = ChunkSize(c);
            for (std::size_t k = 0; k < count && going; ++k) going = take(from + k, slot[k]);
            {
                const std::lock_guard lock(mutex_);
                consumed_ = c + 1;
            }
            changed_.notify_all();
        }
    }

private:
    enum : unsigned char { kFree, kBusy, kDone };

    std::size_t ChunkSize(std::size_t c) const { return std::min(kChunk, names_.size() - c * kChunk); }

    bool Claim(std::size_t c) {
        unsigned char expected = kFree;
        return state_[c].compare_exchange_strong(expected, kBusy, std::memory_order_acq_rel);
    }

    void Read(FolderReader& reader, std::size_t c, std::string& again) {
        std::vector<ReadMeeting>& slot = slots_[c % window_];
        const std::size_t from = c * kChunk;
        slot.resize(ChunkSize(c));
        reader.ReadRange(names_, regular_, from, from + slot.size(),
                         [&](std::size_t i, std::string& bytes, int error, bool quick) {
                             Decode(folderFd_, names_[i], bytes, error, quick, again, slot[i - from]);
                             return true;
                         });
    }

    // Caller: until chunk c is read, by itself or by a helper.
    void Await(std::size_t c, FolderReader& reader, std::string& again) {
        for (;;) {
            if (Claim(c)) {
                Read(reader, c, again);
                state_[c].store(kDone, std::memory_order_release);
                return;
            }
            if (state_[c].load(std::memory_order_acquire) == kDone) return;
            // A helper has it: read a later one meanwhile, if one is free.
            if (const std::size_t d = ClaimAhead(c); d != kNone) {
                Read(reader, d, again);
                state_[d].store(kDone, std::memory_order_release);
                continue;
            }
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return state_[c].load(std::memory_order_acquire) == kDone; });
            return;
        }
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Caller, waiting for chunk c (so c chunks are handed on): the next chunk
    // no helper took, if its slot is free.
    std::size_t ClaimAhead(std::size_t c) {
        std::size_t next = next_.load(std::memory_order_relaxed);
        while (next < chunks_ && next < c + window_) {
            if (next_.compare_exchange_weak(next, next + 1, std::memory_order_relaxed)) {
                if (Claim(next)) return next;
                next = next_.load(std::memory_order_relaxed);
            }
        }
        return kNone;
    }

    void Help() {
        FolderReader reader(folderFd_, kMaxStoredFileBytes);
        std::string again;
        for (;;) {
            const std::size_t c = next_.fetch_add(1, std::memory_order_relaxed);
            if (c >= chunks_) return;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || c < consumed_ + window_; });
                if (stop_) return;
            }
            if (!Claim(c)) continue;  // the caller read it
            Read(reader, c, again);
            {
                const std::lock_guard lock(mutex_);
                state_[c].store(kDone, std::memory_order_release);
            }
            changed_.notify_all();
        }
    }

    const int folderFd_;
    const std::vector<std::string>& names_;
    const std::vector<bool>& regular_;
    const std::size_t chunks_;
    const std::size_t window_;
    std::vector<std::vector<ReadMeeting>> slots_;
    std::unique_ptr<std::atomic<unsigned char>[]> state_;
    const unsigned threads_;
    std::atomic<std::size_t> next_{0};  // the next chunk for a helper to try
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t consumed_ = 0;  // chunks handed on (under mutex_)
    bool stop_ = false;         // under mutex_
};

}  // namespace

void SetLoadThreads(unsigned threads) { g_threads.store(threads); }

unsigned LoadThreads() {
    if (const unsigned set = g_threads.load(); set != 0) return set;
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
}

void ReadMeetingFiles(int folderFd, const std::vector<std::string>& names, const std::vector<bool>& regular,
                      const TakeMeetingFn& take) {
    if (names.empty()) return;
    const unsigned threads = names.size() < kMinThreadedFiles ? 1 : LoadThreads();
    ChunkedRead(folderFd, names, regular, threads).Run(take);
}

}  // namespace krx
