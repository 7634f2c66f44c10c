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

// Reads the count and then entries until the count is reached or the bytes
// end. Entries are appended as they are read, so a damaged file still gives
// what came before the break; the count itself never sizes anything. A file
// that exists but is empty ends before its count: it was cut off too (a
// missing file never gets here).
//
// The list is sized once, from the count as far as the bytes present can
// hold that many entries (each takes at least `minEntryBytes`), and never
// beyond kMaxItemEntries: a file that declares millions of empty entries
// costs no more memory than a sane list.
template <class T, std::size_t minEntryBytes, class ReadOne, class Begin, class Each>
ItemDamage VisitList(std::string_view bytes, ReadOne readOne, Begin begin, Each each) {
    ItemDamage damage;
    ArchiveReader in(ArchiveReader::Borrowed{}, bytes);
    try {
        const std::int32_t count = in.readInt32();
        if (count > 0) {
            const std::size_t fits = in.remaining() / minEntryBytes;
            begin(std::min({static_cast<std::size_t>(count), fits, kMaxItemEntries}));
        }
        for (std::int32_t i = 0; i < count; ++i) {
            if (static_cast<std::size_t>(i) == kMaxItemEntries) {
                damage.damaged = true;
                damage.error = "the file declares more than " + std::to_string(kMaxItemEntries) +
                               " entries; only the first ones were read";
                break;
            }
            each(readOne(in));
        }
    } catch (const ArchiveEndOfFile& e) {
        damage.damaged = true;
        damage.error = e.what();
    }
    return damage;
}

template <class T, std::size_t minEntryBytes, class ReadOne>
ItemList<T> DecodeList(std::string_view bytes, ReadOne readOne) {
    ItemList<T> list;
    ItemDamage damage = VisitList<T, minEntryBytes>(
        bytes, readOne, [&](std::size_t size) { list.items.reserve(size); },
        [&](T&& item) { list.items.push_back(std::move(item)); });
    list.damaged = damage.damaged;
    list.error = std::move(damage.error);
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
    int error = 0;
    // A file that cannot be opened is as a rule one the meeting never had;
    // one larger than any list file is damaged and left unread.
    if (!ReadWholeFile(ItemFileName(dir, kind, id), bytes, &error)) {
        if (error != EFBIG) return {};
        ItemList<T> list;
        list.damaged = true;
        list.error = "the file is larger than " + std::to_string(kMaxStoredFileBytes >> 20) + " MB and was not read";
        return list;
    }
    return decode(bytes);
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

// Smallest entries: a date and an empty string; an empty string; two
// integers and an empty string.
ItemList<AgendaItem> DecodeAgenda(std::string_view bytes) { return DecodeList<AgendaItem, 13>(bytes, ReadAgendaItem); }

ItemList<std::string> DecodeStrings(std::string_view bytes) {
    return DecodeList<std::string, 1>(bytes, [](ArchiveReader& in) { return in.readString(); });
}

ItemList<TodoItem> DecodeTodos(std::string_view bytes) { return DecodeList<TodoItem, 9>(bytes, ReadTodoItem); }

ItemDamage VisitAgenda(std::string_view bytes, const std::function<void(AgendaItem&&)>& each) {
    return VisitList<AgendaItem, 13>(bytes, ReadAgendaItem, [](std::size_t) {}, each);
}

ItemDamage VisitStrings(std::string_view bytes, const std::function<void(std::string&&)>& each) {
    return VisitList<std::string, 1>(bytes, [](ArchiveReader& in) { return in.readString(); }, [](std::size_t) {},
                                     each);
}

ItemDamage VisitTodos(std::string_view bytes, const std::function<void(TodoItem&&)>& each) {
    return VisitList<TodoItem, 9>(bytes, ReadTodoItem, [](std::size_t) {}, each);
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
