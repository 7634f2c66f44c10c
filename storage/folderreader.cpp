#include "storage/folderreader.h"

#include <liburing.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#include "storage/archive.h"

namespace krx {

namespace {

std::atomic<bool> g_batched{true};

// Larger than any meeting file the program writes; a file that fills it is
// read again the careful way.
constexpr std::size_t kBufferBytes = 4096;
// Files per submission: their buffers stay small, and few submissions remain.
constexpr unsigned kBatch = 128;
constexpr std::size_t kMinBatchedFiles = 2048;

int OpenFlags() { return O_RDONLY | O_CLOEXEC | O_NONBLOCK; }

}  // namespace

void SetBatchedReading(bool on) { g_batched.store(on); }
bool BatchedReadingAllowed() { return g_batched.load(); }

// The buffers of a batch, mapped on their own rather than taken from the
// heap: a reader on a short-lived thread would otherwise leave their pages
// on that thread's heap once it is gone.
struct BatchBuffers {
    static constexpr std::size_t kBytes = kBatch * kBufferBytes;
    char* bytes = static_cast<char*>(::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    BatchBuffers() {
        if (bytes == MAP_FAILED) throw std::bad_alloc();
    }
    ~BatchBuffers() { ::munmap(bytes, kBytes); }
    BatchBuffers(const BatchBuffers&) = delete;
    BatchBuffers& operator=(const BatchBuffers&) = delete;
    char* data() const { return bytes; }
};

struct FolderReader::Ring {
    io_uring ring{};
    BatchBuffers buffers;
    int fds[kBatch]{};
    int reads[kBatch]{};
};

FolderReader::FolderReader(int folderFd, std::size_t maxBytes) : folderFd_(folderFd), maxBytes_(maxBytes) {
    bytes_.reserve(kBufferBytes);
}

bool FolderReader::StartRing() {
    if (ring_) return true;
    if (!BatchedReadingAllowed()) return false;
    auto* ring = new Ring;
    // Three entries a file: its open, read and close go in one submission,
    // through a file table of the ring's own with a slot for each.
    // Completions are only reaped by this thread, when it waits for them:
    // the kernel need not interrupt it to post them.
    if (io_uring_queue_init(4 * kBatch, &ring->ring, IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN) != 0 &&
        io_uring_queue_init(4 * kBatch, &ring->ring, 0) != 0) {
        delete ring;  // refused: the plain calls do it
        return false;
    }
    if (io_uring_register_files_sparse(&ring->ring, kBatch) != 0) {
        io_uring_queue_exit(&ring->ring);
        delete ring;
        return false;
    }
    ring_ = ring;
    return true;
}

bool FolderReader::BatchingAvailable() {
    FolderReader probe(-1, 0);
    return probe.StartRing();
}

FolderReader::~FolderReader() {
    if (!ring_) return;
    io_uring_queue_exit(&ring_->ring);
    delete ring_;
}

void FolderReader::ReadAll(const std::vector<std::string>& names, const std::vector<bool>& regular,
                           const TakeFn& take) {
    ReadRange(names, regular, 0, names.size(), take);
}

void FolderReader::ReadRange(const std::vector<std::string>& names, const std::vector<bool>& regular,
                             std::size_t from, std::size_t to, const TakeFn& take) {
    // Setting a ring up costs about as much as reading a few hundred files.
    if (names.size() < kMinBatchedFiles || !StartRing()) {
        for (std::size_t i = from; i < to; ++i)
            if (!ReadPlain(names[i], regular[i], i, take)) return;
        return;
    }
    for (std::size_t at = from; at < to; at += kBatch) {
        const std::size_t end = std::min(to, at + kBatch);
        if (ring_) {
            if (!ReadBatch(names, regular, at, end, take)) return;
            continue;
        }
        // The ring failed in an earlier batch: the rest go the plain way.
        for (std::size_t i = at; i < end; ++i)
            if (!ReadPlain(names[i], regular[i], i, take)) return;
    }
}

bool FolderReader::ReadPlain(const std::string& name, bool regular, std::size_t index, const TakeFn& take) {
    int error = 0;
    if (!regular) {
        const bool ok = ReadWholeFileAt(folderFd_, name, bytes_, &error, maxBytes_);
        return take(index, bytes_, ok ? 0 : error, false);
    }
    bytes_.clear();
    int fd;
    do {
        fd = ::openat(folderFd_, name.c_str(), OpenFlags());
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return take(index, bytes_, error, true);
    }
    char buffer[kBufferBytes];
    ssize_t got;
    do {
        got = ::read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    error = got < 0 ? errno : 0;
    ::close(fd);
    if (got == static_cast<ssize_t>(sizeof buffer)) {
        // Larger than a meeting file usually is: the careful way.
        const bool ok = ReadWholeFileAt(folderFd_, name, bytes_, &error, maxBytes_);
        return take(index, bytes_, ok ? 0 : error, false);
    }
    if (got > 0) bytes_.assign(buffer, static_cast<std::size_t>(got));
    return take(index, bytes_, error, true);
}

bool FolderReader::ReadBatch(const std::vector<std::string>& names, const std::vector<bool>& regular,
                             std::size_t from, std::size_t to, const TakeFn& take) {
    io_uring& ring = ring_->ring;
    const std::size_t count = to - from;
    // One chain a file, all in one submission: open into slot k of the
    // ring's own file table (no descriptor of the process is made), read
    // from the slot, and empty the slot whatever the read did. A failed open
    // cancels the rest of its chain.
    unsigned queued = 0;
    for (std::size_t k = 0; k < count; ++k) {
        ring_->fds[k] = 0;
        ring_->reads[k] = 0;
        if (!regular[from + k]) continue;
        io_uring_sqe* open = io_uring_get_sqe(&ring);
        // No O_CLOEXEC: a slot of the ring is no descriptor a child could inherit.
        io_uring_prep_openat_direct(open, folderFd_, names[from + k].c_str(), O_RDONLY | O_NONBLOCK, 0,
                                    static_cast<unsigned>(k));
        io_uring_sqe_set_data64(open, 3 * k);
        open->flags |= IOSQE_IO_LINK;
        io_uring_sqe* read = io_uring_get_sqe(&ring);
        io_uring_prep_read(read, static_cast<int>(k), ring_->buffers.data() + k * kBufferBytes, kBufferBytes, 0);
        io_uring_sqe_set_data64(read, 3 * k + 1);
        read->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
        io_uring_sqe* close = io_uring_get_sqe(&ring);
        io_uring_prep_close_direct(close, static_cast<unsigned>(k));
        io_uring_sqe_set_data64(close, 3 * k + 2);
        queued += 3;
    }
    bool ok = true;
    if (queued > 0) ok = io_uring_submit_and_wait(&ring, queued) >= 0;
    for (unsigned seen = 0; ok && seen < queued; ++seen) {
        io_uring_cqe* cqe = nullptr;
        int r;
        do {
            r = io_uring_wait_cqe(&ring, &cqe);
        } while (r == -EINTR);
        if (r != 0) {
            ok = false;
            break;
        }
        const std::uint64_t tag = io_uring_cqe_get_data64(cqe);
        if (tag % 3 == 0) ring_->fds[tag / 3] = cqe->res;  // 0 or -errno
        else if (tag % 3 == 1) ring_->reads[tag / 3] = cqe->res;
        io_uring_cqe_seen(&ring, cqe);
    }
    if (!ok) {
        // The ring failed under us: this batch and the rest are read plainly.
        io_uring_queue_exit(&ring);
        delete ring_;
        ring_ = nullptr;
        for (std::size_t i = from; i < to; ++i)
            if (!ReadPlain(names[i], regular[i], i, take)) return false;
        return true;
    }

    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = from + k;
        if (!regular[i]) {
            if (!ReadPlain(names[i], false, i, take)) return false;
            continue;
        }
        const int opened = ring_->fds[k], got = ring_->reads[k];
        bytes_.clear();
        if (opened < 0) {
            if (!take(i, bytes_, -opened, true)) return false;
            continue;
        }
        if (got == static_cast<int>(kBufferBytes)) {
            int error = 0;
            const bool read = ReadWholeFileAt(folderFd_, names[i], bytes_, &error, maxBytes_);
            if (!take(i, bytes_, read ? 0 : error, false)) return false;
            continue;
        }
        if (got > 0) bytes_.assign(ring_->buffers.data() + k * kBufferBytes, static_cast<std::size_t>(got));
        if (!take(i, bytes_, got < 0 ? -got : 0, true)) return false;
    }
    return true;
}

}  // namespace krx
