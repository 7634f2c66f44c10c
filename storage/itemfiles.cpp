#include "storage/itemfiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "storage/archive.h"
#include "storage/meeting.h"

namespace krx {

std::string_view ItemPrefix(ItemKind kind) {
    switch (kind) {
        case ItemKind::Agenda: return "agenda";
        case ItemKind::Attendees: return "Attendees";
        case ItemKind::Minutes: return "krx";
        case ItemKind::Todos: return "todo";
    }
    return {};
}

std::string_view ItemExtension(ItemKind kind) {
    switch (kind) {
        case ItemKind::Agenda: return ".agd";
        case ItemKind::Attendees: return ".atn";
        case ItemKind::Minutes: return ".krx";
        case ItemKind::Todos: return ".tdo";
    }
    return {};
}

std::string ItemFileName(const std::string& workingDirectory, ItemKind kind, std::string_view id) {
    std::string path = workingDirectory;
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(ItemPrefix(kind)).append(TrimmedId(id)).append(ItemExtension(kind));
    return path;
}

namespace {

// The least bytes an entry takes (a date and an empty string; an empty
// string; two integers and an empty string): how many entries the bytes
// left can hold at most, so that a count never sizes anything by itself.
template <class T>
constexpr std::size_t kMinEntryBytes = 1;
template <>
constexpr std::size_t kMinEntryBytes<AgendaItem> = 13;
template <>
constexpr std::size_t kMinEntryBytes<TodoItem> = 9;

void ReadEntry(ArchiveReader& in, std::string& item) { in.readString(item); }

void ReadEntry(ArchiveReader& in, AgendaItem& item) {
    item.time = in.readDate();
    in.readString(item.text);
}

void ReadEntry(ArchiveReader& in, TodoItem& item) {
    item.priority = in.readInt32();
    item.done = in.readInt32();
    in.readString(item.text);
}

// Every entry the reader gives, as one list. It is sized once, from what
// the count and the bytes present allow together.
template <class T>
ItemList<T> ReadAll(ItemReader<T> reader) {
    ItemList<T> list;
    list.items.reserve(reader.leftHint());
    T item;
    while (reader.Next(item)) list.items.push_back(std::move(item));
    list.damaged = reader.damaged();
    list.error = reader.error();
    return list;
}

template <class T>
ItemReader<T> OpenItems(const std::string& dir, ItemKind kind, std::string_view id) {
    if (!IsSafeMeetingId(id)) return ItemReader<T>::Unreadable("the meeting id cannot be used in a file name");
    std::string bytes;
    int error = 0;
    // A file that cannot be opened is as a rule one the meeting never had;
    // one larger than any list file is damaged and left unread.
    if (!ReadWholeFile(ItemFileName(dir, kind, id), bytes, &error)) {
        if (error != EFBIG) return {};
        return ItemReader<T>::Unreadable("the file is larger than " + std::to_string(kMaxStoredFileBytes >> 20) +
                                         " MB and was not read");
    }
    return ItemReader<T>(std::move(bytes));
}

template <class T, class Encode>
StoreStatus WriteItems(const std::string& dir, ItemKind kind, std::string_view id, const std::vector<T>& items,
                       Encode encode) {
    if (!IsSafeMeetingId(id)) {
        return StoreStatus{false, std::string(id), "the meeting id cannot be used in a file name"};
    }
    const std::string path = ItemFileName(dir, kind, id);
    // A list the reader would refuse as damaged is never written.
    if (items.size() > kMaxItemEntries) {
        return StoreStatus{false, path, "the list has " + std::to_string(items.size()) + " entries, more than the " +
                                            std::to_string(kMaxItemEntries) + " a list can hold"};
    }
    const std::string bytes = encode(items);
    std::string error;
    if (!CommitBytes(path, bytes, &error)) return StoreStatus{false, path, error};
    return StoreStatus{true, path, {}};
}

}  // namespace

template <class T>
ItemReader<T>::ItemReader(std::string bytes) : in_(std::move(bytes)) {
    start();
}

template <class T>
ItemReader<T>::ItemReader(ArchiveReader::Borrowed, std::string_view bytes) : in_(ArchiveReader::Borrowed{}, bytes) {
    start();
}

template <class T>
ItemReader<T> ItemReader<T>::Unreadable(std::string error) {
    ItemReader reader;
    reader.damaged_ = true;
    reader.error_ = std::move(error);
    return reader;
}

// A file that exists but is empty ends before its count: it was cut off too
// (a missing file never gets here).
template <class T>
void ItemReader<T>::start() {
    try {
        const std::int32_t count = in_.readInt32();
        left_ = count > 0 ? static_cast<std::size_t>(count) : 0;
    } catch (const ArchiveEndOfFile& e) {
        breakOff(e.what());
    }
}

template <class T>
void ItemReader<T>::breakOff(std::string error) {
    left_ = 0;
    damaged_ = true;
    error_ = std::move(error);
}

template <class T>
bool ItemReader<T>::Next(T& item) {
    if (left_ == 0) return false;
    try {
        ReadEntry(in_, item);
    } catch (const ArchiveEndOfFile& e) {
        breakOff(e.what());
        return false;
    }
    --left_;
    ++read_;
    if (read_ == kMaxItemEntries && left_ > 0) {
        breakOff("the file declares more than " + std::to_string(kMaxItemEntries) +
                 " entries; only the first ones were read");
    }
    return true;
}

template <class T>
std::size_t ItemReader<T>::leftHint() const {
    return std::min({left_, in_.remaining() / kMinEntryBytes<T>, kMaxItemEntries - read_});
}

template class ItemReader<std::string>;
template class ItemReader<AgendaItem>;
template class ItemReader<TodoItem>;

ItemList<AgendaItem> DecodeAgenda(std::string_view bytes) {
    return ReadAll(ItemReader<AgendaItem>(ArchiveReader::Borrowed{}, bytes));
}
ItemList<std::string> DecodeStrings(std::string_view bytes) {
    return ReadAll(ItemReader<std::string>(ArchiveReader::Borrowed{}, bytes));
}
ItemList<TodoItem> DecodeTodos(std::string_view bytes) {
    return ReadAll(ItemReader<TodoItem>(ArchiveReader::Borrowed{}, bytes));
}

bool ShiftAgendaBytes(std::string& bytes, long long seconds, std::string* error) {
    // Where each entry's date lies; patched only once the whole file read.
    std::vector<std::pair<std::size_t, OleDateTime>> dates;
    ArchiveReader in(ArchiveReader::Borrowed{}, bytes);
    try {
        const std::int32_t count = in.readInt32();
        if (count > 0 && static_cast<std::size_t>(count) > kMaxItemEntries) {
            if (error) *error = "the file declares more entries than an agenda holds";
            return false;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            const std::size_t at = in.position();
            dates.emplace_back(at, in.readDate());
            in.readString();
        }
    } catch (const ArchiveEndOfFile& e) {
        if (error) *error = e.what();
        return false;
    }
    for (const auto& [at, date] : dates) {
        const std::optional<OleDateTime> moved = date.addSeconds(seconds);
        if (!moved) continue;
        ArchiveWriter w;
        w.writeDate(*moved);
        std::memcpy(bytes.data() + at, w.bytes().data(), w.bytes().size());
    }
    return true;
}

std::string EncodeAgenda(const std::vector<AgendaItem>& items) {
    ArchiveWriter w;
    w.writeInt32(static_cast<std::int32_t>(items.size()));
    for (const AgendaItem& item : items) {
        w.writeDate(item.time);
        w.writeString(item.text);
    }
    return w.bytes();
}

std::string EncodeStrings(const std::vector<std::string>& items) {
    ArchiveWriter w;
    w.writeInt32(static_cast<std::int32_t>(items.size()));
    for (const std::string& item : items) w.writeString(item);
    return w.bytes();
}

std::string EncodeTodos(const std::vector<TodoItem>& items) {
    ArchiveWriter w;
    w.writeInt32(static_cast<std::int32_t>(items.size()));
    for (const TodoItem& item : items) {
        w.writeInt32(item.priority);
        w.writeInt32(item.done);
        w.writeString(item.text);
    }
    return w.bytes();
}

ItemReader<AgendaItem> OpenAgenda(const std::string& dir, std::string_view id) {
    return OpenItems<AgendaItem>(dir, ItemKind::Agenda, id);
}
ItemReader<std::string> OpenAttendees(const std::string& dir, std::string_view id) {
    return OpenItems<std::string>(dir, ItemKind::Attendees, id);
}
ItemReader<std::string> OpenMinutes(const std::string& dir, std::string_view id) {
    return OpenItems<std::string>(dir, ItemKind::Minutes, id);
}
ItemReader<TodoItem> OpenTodos(const std::string& dir, std::string_view id) {
    return OpenItems<TodoItem>(dir, ItemKind::Todos, id);
}

ItemList<AgendaItem> ReadAgenda(const std::string& dir, std::string_view id) { return ReadAll(OpenAgenda(dir, id)); }
ItemList<std::string> ReadAttendees(const std::string& dir, std::string_view id) {
    return ReadAll(OpenAttendees(dir, id));
}
ItemList<std::string> ReadMinutes(const std::string& dir, std::string_view id) { return ReadAll(OpenMinutes(dir, id)); }
ItemList<TodoItem> ReadTodos(const std::string& dir, std::string_view id) { return ReadAll(OpenTodos(dir, id)); }

StoreStatus WriteAgenda(const std::string& dir, std::string_view id, const std::vector<AgendaItem>& items) {
    return WriteItems(dir, ItemKind::Agenda, id, items, EncodeAgenda);
}
StoreStatus WriteAttendees(const std::string& dir, std::string_view id, const std::vector<std::string>& items) {
    return WriteItems(dir, ItemKind::Attendees, id, items, EncodeStrings);
}
StoreStatus WriteMinutes(const std::string& dir, std::string_view id, const std::vector<std::string>& items) {
    return WriteItems(dir, ItemKind::Minutes, id, items, EncodeStrings);
}
StoreStatus WriteTodos(const std::string& dir, std::string_view id, const std::vector<TodoItem>& items) {
    return WriteItems(dir, ItemKind::Todos, id, items, EncodeTodos);
}

}  // namespace krx
