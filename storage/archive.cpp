#include "storage/archive.h"
#include "storage/textcodec.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krx {

// ---- writing ----------------------------------------------------------------

void ArchiveWriter::writeInt32(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>((u >> shift) & 0xFF));
}

void ArchiveWriter::writeString(std::string_view text) {
    const std::size_t n = text.size();
    if (n < 0xFF) {
        bytes_.push_back(static_cast<char>(n));
    } else if (n < 0xFFFE) {
        bytes_.push_back('\xFF');
        bytes_.push_back(static_cast<char>(n & 0xFF));
        bytes_.push_back(static_cast<char>((n >> 8) & 0xFF));
    } else {
        bytes_.append("\xFF\xFF\xFF", 3);
        writeInt32(static_cast<std::int32_t>(static_cast<std::uint32_t>(n)));
    }
    bytes_.append(text);
}

void ArchiveWriter::writeDate(const OleDateTime& date) {
    writeInt32(date.rawStatus());
    std::uint64_t bits = 0;
    const double value = date.value();
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 64; shift += 8) bytes_.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

// ---- reading ----------------------------------------------------------------

namespace {

bool ReadOpened(int fd, std::string& out, int* error, std::size_t maxBytes) {
    if (fd < 0) {
        if (error) *error = errno;
        return false;
    }
    // Only a regular file can be a meeting or item file: a pipe, a device or
    // a socket given such a name would block or never end.
    struct stat info{};
    int reason = 0;
    if (::fstat(fd, &info) != 0) reason = errno;
    else if (S_ISDIR(info.st_mode)) reason = EISDIR;
    else if (!S_ISREG(info.st_mode)) reason = EINVAL;
    if (reason != 0) {
        if (error) *error = reason;
        ::close(fd);
        return false;
    }
    // Meeting and item files are small: one read usually takes all of it.
    // Once the size the file had when opened has arrived, the read that
    // would only report the end is saved (files are replaced by rename,
    // never grown in place). An empty size, as some special file systems
    // report, reads on to the end.
    const auto expected = static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0);
    // A file larger than any of ours is refused before a byte is read: a
    // stray large file must cost neither the time nor the memory to read it.
    if (expected > maxBytes) {
        if (error) *error = EFBIG;
        ::close(fd);
        return false;
    }
    out.reserve(expected);  // one allocation of the size announced
    char buffer[4096];
    for (;;) {
        if (expected != 0 && out.size() >= expected) break;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            out.append(buffer, static_cast<std::size_t>(got));
            // Also for a file that reports no size, or grows while read.
            if (out.size() > maxBytes) {
                if (error) *error = EFBIG;
                ::close(fd);
                out.clear();
                return false;
            }
            continue;
        }
        if (got == 0) break;
        if (errno == EINTR) continue;
        if (error) *error = errno;
        ::close(fd);
        out.clear();
        return false;
    }
    ::close(fd);
    return true;
}

int OpenForReading(int folderFd, const char* path) {
    int fd;
    do {
        // Non-blocking so that opening a pipe returns at once; the file
        // type is checked before anything is read.
        fd = ::openat(folderFd, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out, int* error, std::size_t maxBytes) {
    out.clear();
    return ReadOpened(OpenForReading(AT_FDCWD, path.c_str()), out, error, maxBytes);
}

bool ReadWholeFileAt(int folderFd, const std::string& name, std::string& out, int* error, std::size_t maxBytes) {
    out.clear();
    return ReadOpened(OpenForReading(folderFd, name.c_str()), out, error, maxBytes);
}

bool ArchiveReader::open(const std::string& path) {
    pos_ = 0;
    borrowing_ = false;
    return ReadWholeFile(path, owned_);
}

void ArchiveReader::need(std::size_t count) const {
    if (count > bytes().size() - pos_) throw ArchiveEndOfFile();
}

std::uint8_t ArchiveReader::readByte() {
    need(1);
    return static_cast<std::uint8_t>(bytes()[pos_++]);
}

std::uint16_t ArchiveReader::readUInt16() {
    need(2);
    const auto lo = static_cast<std::uint8_t>(bytes()[pos_]);
    const auto hi = static_cast<std::uint8_t>(bytes()[pos_ + 1]);
    pos_ += 2;
    return static_cast<std::uint16_t>(lo | (hi << 8));
}

std::int32_t ArchiveReader::readInt32() {
    need(4);
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes()[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(u);
}

OleDateTime ArchiveReader::readDate() {
    need(12);
    const std::int32_t status = readInt32();
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes()[pos_ + i])) << (8 * i);
    pos_ += 8;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return OleDateTime(value, status);
}

// One length prefix: a byte below 0xFF, else 0xFF and a 16-bit length below
// 0xFFFE, else 0xFF 0xFFFF and a 32-bit length. 0xFF 0xFFFE announces a wide
// string whose own prefix follows.
std::size_t ArchiveReader::readLengthPrefix(bool* wide) {
    const std::uint8_t b = readByte();
    if (b < 0xFF) return b;
    const std::uint16_t w = readUInt16();
    if (w < 0xFFFE) return w;
    if (w == 0xFFFF) return static_cast<std::uint32_t>(readInt32());
    if (!wide || *wide) throw ArchiveEndOfFile("malformed string length");
    *wide = true;
    return readLengthPrefix(nullptr);
}


std::string ArchiveReader::readString() {
    std::string text;
    readString(text);
    return text;
}

std::string_view ArchiveReader::readStringBytes(bool& wide) {
    const std::size_t length = readLengthPrefix(&wide);
    // Checked before anything is allocated: a length can never ask for more
    // than the file still holds.
    const std::size_t left = bytes().size() - pos_;
    const std::size_t size = wide ? length * 2 : length;
    if (length > (wide ? left / 2 : left)) throw ArchiveEndOfFile();
    const std::string_view stored = bytes().substr(pos_, size);
    pos_ += size;
    return stored;
}

void ArchiveReader::readString(CompactString& out) {
    bool wide = false;
    const std::string_view stored = readStringBytes(wide);
    if (wide)
        out = Utf16ToUtf8(stored);
    else
        out = stored;
}

void ArchiveReader::readString(std::string& out) {
    bool wide = false;
    const std::string_view stored = readStringBytes(wide);
    if (wide)
        out = Utf16ToUtf8(stored);
    else
        out.assign(stored);
}

}  // namespace krx
