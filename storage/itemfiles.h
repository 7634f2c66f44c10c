#pragma once
// The four item files of a meeting (agenda, attendees, minutes, todos) as plain data.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "oledate.h"
#include "storestatus.h"

namespace krx {

struct AgendaItem {
    OleDateTime time = OleDateTime::Now();  // only hour and minute matter
    std::string text;
};

enum TodoPriority : std::int32_t { High = 0, Medium = 1, Low = 2 };

struct TodoItem {
    std::string text;
    std::int32_t priority = High;  // a fresh record read from a file starts at High
    std::int32_t done = 0;         // 0 open, 1 done
};

enum class ItemKind { Agenda, Attendees, Minutes, Todos };

// File name prefix / extension of each kind: "agenda" ".agd", "Attendees" ".atn",
// "krx" ".krx", "todo" ".tdo".
std::string_view ItemPrefix(ItemKind kind);
std::string_view ItemExtension(ItemKind kind);

// Directory + separator + prefix + trimmed id + extension.
std::string ItemFileName(const std::string& workingDirectory, ItemKind kind, std::string_view id);

// What a reader hands back: the entries read (also those before a break) and
// whether the file was damaged (ended inside an entry).
template <class T>
struct ItemList {
    std::vector<T> items;
    bool damaged = false;
    std::string error;  // reason when damaged
};

// More entries than any list of a meeting holds; a file that declares more
// is damaged, and only this many of its entries are read.
inline constexpr std::size_t kMaxItemEntries = 65536;

// Decoding the bytes of an existing file (even empty bytes must hold a count).
ItemList<AgendaItem> DecodeAgenda(std::string_view bytes);
ItemList<std::string> DecodeStrings(std::string_view bytes);  // attendees and minutes
ItemList<TodoItem> DecodeTodos(std::string_view bytes);

// Moves the time of every entry of an agenda file by `seconds`, leaving
// every other byte as it was (the texts keep their encoding and length
// prefixes; a time that is not a valid date stays as it is). False, with
// `bytes` untouched and `error` set, when the file is damaged.
bool ShiftAgendaBytes(std::string& bytes, long long seconds, std::string* error = nullptr);

// The same decoding an entry at a time, for a list too long to hold twice:
// each entry is handed to `each` as it is read, and nothing is kept. What
// comes back says whether the file broke off, as the list's flag does.
struct ItemDamage {
    bool damaged = false;
    std::string error;
};
ItemDamage VisitAgenda(std::string_view bytes, const std::function<void(AgendaItem&&)>& each);
ItemDamage VisitStrings(std::string_view bytes, const std::function<void(std::string&&)>& each);
ItemDamage VisitTodos(std::string_view bytes, const std::function<void(TodoItem&&)>& each);

std::string EncodeAgenda(const std::vector<AgendaItem>& items);
std::string EncodeStrings(const std::vector<std::string>& items);
std::string EncodeTodos(const std::vector<TodoItem>& items);

// File access for a meeting id in a working directory. A file that cannot be
// opened reads as an empty list. Writes are atomic and report failures.
ItemList<AgendaItem> ReadAgenda(const std::string& dir, std::string_view id);
ItemList<std::string> ReadAttendees(const std::string& dir, std::string_view id);
ItemList<std::string> ReadMinutes(const std::string& dir, std::string_view id);
ItemList<TodoItem> ReadTodos(const std::string& dir, std::string_view id);

StoreStatus WriteAgenda(const std::string& dir, std::string_view id, const std::vector<AgendaItem>& items);
StoreStatus WriteAttendees(const std::string& dir, std::string_view id, const std::vector<std::string>& items);
StoreStatus WriteMinutes(const std::string& dir, std::string_view id, const std::vector<std::string>& items);
StoreStatus WriteTodos(const std::string& dir, std::string_view id, const std::vector<TodoItem>& items);

}  // namespace krx
