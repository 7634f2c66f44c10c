#pragma once
// The archive encoding shared by every meeting and item file: little-endian
// int32, length-prefixed byte strings (1, 3 or 7-byte prefixes) and 12-byte
// dates with the status first.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "compactstring.h"

#include "oledate.h"

namespace krx {

class ArchiveEndOfFile : public std::runtime_error {
public:
    ArchiveEndOfFile() : std::runtime_error("file ends in the middle of a value") {}
    // For a value that cannot be read on, such as a malformed length prefix.
    explicit ArchiveEndOfFile(const std::string& reason) : std::runtime_error(reason) {}
};

// No meeting or item file comes near this size (a meeting needs a few
// hundred bytes); a larger file is damaged and is never read.
inline constexpr std::size_t kMaxStoredFileBytes = std::size_t{16} << 20;

// Reads a whole file into `out` with one open and as few reads as it takes.
// False when it cannot be opened or read (then `error`, if given, is errno),
// and with EFBIG, before anything is read, when it holds more than `maxBytes`.
bool ReadWholeFile(const std::string& path, std::string& out, int* error = nullptr,
                   std::size_t maxBytes = kMaxStoredFileBytes);
// The same for `name` inside the open folder `folderFd` (saves walking the
// folder's path again for every file of a large folder).
bool ReadWholeFileAt(int folderFd, const std::string& name, std::string& out, int* error = nullptr,
                     std::size_t maxBytes = kMaxStoredFileBytes);

// Appends encoded values to a byte buffer; `commit` writes the whole buffer to
// a file atomically (temporary file in the same folder, flushed, synced, then
// renamed over the target), so a failed write never leaves a partial file.
class ArchiveWriter {
public:
    void writeInt32(std::int32_t value);
    void writeString(std::string_view text);
    void writeDate(const OleDateTime& date);

    const std::string& bytes() const { return bytes_; }

    // Replaces `path` with the bytes written so far. Returns false and sets
    // `error` (human-readable, includes the OS reason) when anything fails; the
    // old file then stays as it was.
    bool commit(const std::string& path, std::string* error = nullptr) const;

private:
    std::string bytes_;
};

// Replaces `path` with `bytes` the way ArchiveWriter::commit does. Without
// `syncFolder` the rename is not flushed yet: the caller flushes the folder
// once for this and the files it writes next.
bool CommitBytes(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                 bool syncFolder = true);

// Reads values from a whole file held in memory (files are tiny and read in
// one pass). Lengths never make it allocate more than what is left.
class ArchiveReader {
public:
    ArchiveReader() = default;
    explicit ArchiveReader(std::string bytes) : owned_(std::move(bytes)) {}
    explicit ArchiveReader(std::string_view bytes) : owned_(bytes) {}
    explicit ArchiveReader(const char* bytes) : owned_(bytes) {}
    // Reads `bytes` where they are, without a copy; they must outlive the reader.
    struct Borrowed {};
    ArchiveReader(Borrowed, std::string_view bytes) : borrowed_(bytes), borrowing_(true) {}

    // Reads the whole file; false when it cannot be opened or read.
    bool open(const std::string& path);

    std::int32_t readInt32();     // throws ArchiveEndOfFile
    std::string readString();     // throws ArchiveEndOfFile; a wide string comes back as UTF-8
    void readString(std::string& out);  // the same into `out`, reusing its memory
    void readString(CompactString& out);  // the same, with no copy in between
    std::uint8_t readByte();      // throws ArchiveEndOfFile
    std::uint16_t readUInt16();   // throws ArchiveEndOfFile
    OleDateTime readDate();       // throws ArchiveEndOfFile

    std::size_t remaining() const { return bytes().size() - pos_; }
    std::size_t position() const { return pos_; }

private:
    std::size_t readLengthPrefix(bool* wide);
    // The next string's stored bytes, UTF-16 when `wide` comes back true;
    // throws ArchiveEndOfFile when the file holds fewer.
    std::string_view readStringBytes(bool& wide);
    void need(std::size_t count) const;

    std::string_view bytes() const { return borrowing_ ? borrowed_ : std::string_view(owned_); }

    std::string owned_;
    std::string_view borrowed_;
    bool borrowing_ = false;
    std::size_t pos_ = 0;
};

}  // namespace krx
