#include "todostate.h"

#include <cstring>

#include "archive.h"
#include "meetingstore.h"

namespace krx {

bool SetTodoStateBytes(std::string& bytes, std::size_t index, const TodoItem& expected, std::int32_t priority,
                       std::int32_t done, std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    ArchiveReader in(ArchiveReader::Borrowed{}, bytes);
    std::size_t at = 0;
    try {
        const std::int32_t count = in.readInt32();
        if (count < 0 || static_cast<std::size_t>(count) > kMaxItemEntries)
            return fail("the todo list is damaged (its count of entries cannot be right)");
        if (index >= static_cast<std::size_t>(count)) return fail("the todo is no longer in the list");
        std::string text;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            const std::size_t start = in.position();
            const std::int32_t p = in.readInt32();
            const std::int32_t d = in.readInt32();
            in.readString(text);
            // Entries after the wanted one are still read, so that damage further on is found
            // before anything is changed.
            if (i != index) continue;
            if (p != expected.priority || d != expected.done || text != expected.text)
                return fail("the todo was changed by another program");
            at = start;
        }
    } catch (const ArchiveEndOfFile&) {
        return fail("the todo list is damaged");
    }
    ArchiveWriter w;
    w.writeInt32(priority);
    w.writeInt32(done);
    // The new numbers take exactly the place of the two read at `at`, so the size stays the same
    // and no later entry moves.
    std::memcpy(bytes.data() + at, w.bytes().data(), w.bytes().size());
    return true;
}

StoreStatus MeetingStore::WriteTodoState(std::string_view id, std::size_t index, const TodoItem& expected,
                                         std::int32_t priority, std::int32_t done) {
    const std::string path = ItemFileName(dir_(), ItemKind::Todos, id);
    // Must come before the read, since the id becomes part of the file name. The status carries
    // the id here instead of a path.
    if (!IsSafeMeetingId(id)) return StoreStatus{false, std::string(id), "the meeting id cannot be used in a file name"};
    std::string bytes;
    int readError = 0;
    if (!ReadWholeFile(path, bytes, &readError))
        return StoreStatus{false, path, readError ? std::strerror(readError) : "the file cannot be read"};
    std::string error;
    if (!SetTodoStateBytes(bytes, index, expected, priority, done, &error)) return StoreStatus{false, path, error};
    if (!CommitBytes(path, bytes, &error)) return StoreStatus{false, path, error};
    return ItemsWritten(id, StoreStatus{true, path, {}});
}

}  // namespace krx
