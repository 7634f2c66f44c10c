#pragma once
// The four item files of a meeting (agenda, attendees, minutes, todos) as plain data.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive.h"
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

// A list file's entries read one at a time, so that a long list can be put
// to use before the whole of it is decoded. The reader holds (or borrows)
// the file's bytes and reads its count at once; each Next decodes one more
// entry. A file that breaks off, or declares more than kMaxItemEntries,
// ends damaged after the entries before the break, just as the whole-list
// readers below end (they are built on this).
template <class T>
class ItemReader {
public:
    ItemReader() = default;  // no file: a list with no entries
    explicit ItemReader(std::string bytes);
    ItemReader(ArchiveReader::Borrowed, std::string_view bytes);
    // A list that could not be read at all, for `error`.
    static ItemReader Unreadable(std::string error);

    // The next entry into `item`; false once the list is over.
    bool Next(T& item);
    bool atEnd() const { return left_ == 0; }
    // Entries still to come, as far as the bytes left can hold them.
    std::size_t leftHint() const;
    bool damaged() const { return damaged_; }
    const std::string& error() const { return error_; }

private:
    void start();
    void breakOff(std::string error);

    ArchiveReader in_;
    std::size_t left_ = 0;  // entries declared and not yet read
    std::size_t read_ = 0;
    bool damaged_ = false;
    std::string error_;
};

// Decoding the bytes of an existing file (even empty bytes must hold a count).
ItemList<AgendaItem> DecodeAgenda(std::string_view bytes);
ItemList<std::string> DecodeStrings(std::string_view bytes);  // attendees and minutes
ItemList<TodoItem> DecodeTodos(std::string_view bytes);

// Moves the time of every entry of an agenda file by `seconds`, leaving
// every other byte as it was (the texts keep their encoding and length
// prefixes; a time that is not a valid date stays as it is). False, with
// `bytes` untouched and `error` set, when the file is damaged.
bool ShiftAgendaBytes(std::string& bytes, long long seconds, std::string* error = nullptr);

std::string EncodeAgenda(const std::vector<AgendaItem>& items);
std::string EncodeStrings(const std::vector<std::string>& items);
std::string EncodeTodos(const std::vector<TodoItem>& items);

// File access for a meeting id in a working directory. A file that cannot be
// opened reads as an empty list. Writes are atomic and report failures.
ItemReader<AgendaItem> OpenAgenda(const std::string& dir, std::string_view id);
ItemReader<std::string> OpenAttendees(const std::string& dir, std::string_view id);
ItemReader<std::string> OpenMinutes(const std::string& dir, std::string_view id);
ItemReader<TodoItem> OpenTodos(const std::string& dir, std::string_view id);

ItemList<AgendaItem> ReadAgenda(const std::string& dir, std::string_view id);
ItemList<std::string> ReadAttendees(const std::string& dir, std::string_view id);
ItemList<std::string> ReadMinutes(const std::string& dir, std::string_view id);
ItemList<TodoItem> ReadTodos(const std::string& dir, std::string_view id);

StoreStatus WriteAgenda(const std::string& dir, std::string_view id, const std::vector<AgendaItem>& items);
StoreStatus WriteAttendees(const std::string& dir, std::string_view id, const std::vector<std::string>& items);
StoreStatus WriteMinutes(const std::string& dir, std::string_view id, const std::vector<std::string>& items);
StoreStatus WriteTodos(const std::string& dir, std::string_view id, const std::vector<TodoItem>& items);

}  // namespace krx
