#include "storage/itemfiles.h"

#include <algorithm>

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

// Reads the count and then entries until the count is reached or the bytes
// end. Entries are appended as they are read, so a damaged file still gives
// what came before the break; the count itself never sizes anything. A file
// that exists but is empty ends before its count: it was cut off too (a
// missing file never gets here).
template <class T, class ReadOne>
ItemList<T> DecodeList(std::string_view bytes, ReadOne readOne) {
    ItemList<T> list;
    ArchiveReader in(bytes);
    try {
        const std::int32_t count = in.readInt32();
        for (std::int32_t i = 0; i < count; ++i) list.items.push_back(readOne(in));
    } catch (const ArchiveEndOfFile& e) {
        list.damaged = true;
        list.error = e.what();
    }
    return list;
}

AgendaItem ReadAgendaItem(ArchiveReader& in) {
    AgendaItem item{.time = in.readDate(), .text = {}};
    item.text = in.readString();
    return item;
}

TodoItem ReadTodoItem(ArchiveReader& in) {
    TodoItem item;
    item.priority = in.readInt32();
    item.done = in.readInt32();
    item.text = in.readString();
    return item;
}

template <class T>
ItemList<T> UnsafeId() {
    ItemList<T> list;
    list.damaged = true;
    list.error = "the meeting id cannot be used in a file name";
    return list;
}

template <class T, class Decode>
ItemList<T> ReadItems(const std::string& dir, ItemKind kind, std::string_view id, Decode decode) {
    if (!IsSafeMeetingId(id)) return UnsafeId<T>();
    std::string bytes;
    // A file that cannot be opened is as a rule one the meeting never had.
    if (!ReadWholeFile(ItemFileName(dir, kind, id), bytes)) return {};
    return decode(bytes);
}

StoreStatus WriteItems(const std::string& dir, ItemKind kind, std::string_view id, const std::string& bytes) {
    if (!IsSafeMeetingId(id)) {
        return StoreStatus{false, std::string(id), "the meeting id cannot be used in a file name"};
    }
    const std::string path = ItemFileName(dir, kind, id);
    std::string error;
    if (!CommitBytes(path, bytes, &error)) return StoreStatus{false, path, error};
    return StoreStatus{true, path, {}};
}

}  // namespace

ItemList<AgendaItem> DecodeAgenda(std::string_view bytes) { return DecodeList<AgendaItem>(bytes, ReadAgendaItem); }

ItemList<std::string> DecodeStrings(std::string_view bytes) {
    return DecodeList<std::string>(bytes, [](ArchiveReader& in) { return in.readString(); });
}

ItemList<TodoItem> DecodeTodos(std::string_view bytes) { return DecodeList<TodoItem>(bytes, ReadTodoItem); }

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

ItemList<AgendaItem> ReadAgenda(const std::string& dir, std::string_view id) {
    return ReadItems<AgendaItem>(dir, ItemKind::Agenda, id, DecodeAgenda);
}
ItemList<std::string> ReadAttendees(const std::string& dir, std::string_view id) {
    return ReadItems<std::string>(dir, ItemKind::Attendees, id, DecodeStrings);
}
ItemList<std::string> ReadMinutes(const std::string& dir, std::string_view id) {
    return ReadItems<std::string>(dir, ItemKind::Minutes, id, DecodeStrings);
}
ItemList<TodoItem> ReadTodos(const std::string& dir, std::string_view id) {
    return ReadItems<TodoItem>(dir, ItemKind::Todos, id, DecodeTodos);
}

StoreStatus WriteAgenda(const std::string& dir, std::string_view id, const std::vector<AgendaItem>& items) {
    return WriteItems(dir, ItemKind::Agenda, id, EncodeAgenda(items));
}
StoreStatus WriteAttendees(const std::string& dir, std::string_view id, const std::vector<std::string>& items) {
    return WriteItems(dir, ItemKind::Attendees, id, EncodeStrings(items));
}
StoreStatus WriteMinutes(const std::string& dir, std::string_view id, const std::vector<std::string>& items) {
    return WriteItems(dir, ItemKind::Minutes, id, EncodeStrings(items));
}
StoreStatus WriteTodos(const std::string& dir, std::string_view id, const std::vector<TodoItem>& items) {
    return WriteItems(dir, ItemKind::Todos, id, EncodeTodos(items));
}

}  // namespace krx
