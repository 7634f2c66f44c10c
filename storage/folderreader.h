#pragma once
// Reading many small files of one folder with few system calls. A file
// known from the folder's listing to be a regular file is opened, read into
// a fixed buffer (its size is not asked: meeting files are small) and
// closed; with io_uring a whole batch of files costs two submissions rather
// than three calls each. A file that fills the buffer, or whose type the
// listing did not give, is read the careful way (ReadWholeFileAt), which
// checks the type and the size. Where the kernel refuses io_uring (an old
// kernel, a container's system-call filter) the same steps run as plain calls.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace krx {

// Whether readers may use io_uring at all (on by default). Off, they use the
// plain calls: for tests of that path, and for measuring one against the other.
void SetBatchedReading(bool on);
bool BatchedReadingAllowed();

class FolderReader {
public:
    // Told of each file in order: its bytes, or the errno of the failure
    // (bytes then empty). `quick` when read without asking its type and size
    // (a caller may want to read a file that looks damaged again carefully).
    // Returning false stops the reading.
    using TakeFn = std::function<bool(std::size_t index, std::string& bytes, int error, bool quick)>;

    // `folderFd` stays open and owned by the caller.
    FolderReader(int folderFd, std::size_t maxBytes);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // True when io_uring is allowed (see SetBatchedReading) and the kernel
    // takes it here; a reader then uses it for folders of a few thousand files.
    static bool BatchingAvailable();

    // Reads names[i] for every i; `regular[i]` when the listing said it is a
    // regular file.
    void ReadAll(const std::vector<std::string>& names, const std::vector<bool>& regular, const TakeFn& take);
    // The same for names[from] up to names[to]: one piece of a listing that
    // several readers share (whether batching pays is judged by the whole).
    void ReadRange(const std::vector<std::string>& names, const std::vector<bool>& regular, std::size_t from,
                   std::size_t to, const TakeFn& take);

private:
    bool StartRing();
    bool ReadBatch(const std::vector<std::string>& names, const std::vector<bool>& regular, std::size_t from,
                   std::size_t to, const TakeFn& take);
    bool ReadPlain(const std::string& name, bool regular, std::size_t index, const TakeFn& take);

    int folderFd_;
    std::size_t maxBytes_;
    struct Ring;
    Ring* ring_ = nullptr;
    std::string bytes_;
};

}  // namespace krx
