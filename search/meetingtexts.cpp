/*
 * Gathers the searchable text of one meeting, field by field, from the meeting file's bytes and
 * its four item files. The meeting is decoded first, because its id names the item files, which
 * are then read relative to the same folder descriptor. All text passes through one cleaning step,
 * so snippet marks found later can only come from the search itself.
 */
#include "search/meetingtexts.h"

#include "search/folderscan.h"
#include "storage/archive.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"
#include "storage/textcodec.h"

namespace krx::search {
namespace {

// Appends the text as shown, the control characters a snippet's marks use
// replaced by blanks.
void AppendShown(std::string& out, std::string_view bytes) {
    const std::size_t from = out.size();
    if (IsValidUtf8(bytes)) out.append(bytes);
    else out += ShownUtf8(bytes);
    // Starts at the old end, since earlier entries in a joined field are already cleaned.
    for (std::size_t i = from; i < out.size(); ++i)
        if (out[i] == kMarkOpen || out[i] == kMarkClose) out[i] = ' ';
}

std::string Shown(std::string_view bytes) {
    std::string text;
    AppendShown(text, bytes);
    return text;
}

// One entry a line, so that a snippet never runs two entries together
// without a break.
template <class List, class TextOf>
std::string Joined(const List& list, TextOf textOf) {
    std::string text;
    for (const auto& item : list.items) {
        // Empty entries at the start leave no line, later ones do: "", "a", "", "b" becomes
        // "a\n\nb".
        if (!text.empty()) text += '\n';
        AppendShown(text, textOf(item));
    }
    return text;
}

// Reads one item file of the meeting; with `stamp`, also what it was.
bool ReadItem(int folderFd, ItemKind kind, std::string_view id, std::string& bytes,
              std::optional<FileStamp>* stamp) {
    std::string name(ItemPrefix(kind));
    name.append(TrimmedId(id)).append(ItemExtension(kind));
    if (!stamp) return ReadWholeFileAt(folderFd, name, bytes);
    // Read into a local first, so a failed read leaves the caller's stamp unset.
    FileStamp read;
    if (!ReadStampedAt(folderFd, name, bytes, read)) return false;
    *stamp = read;
    return true;
}

}  // namespace

std::string_view FieldName(int field) {
    static constexpr std::string_view kNames[] = {"title", "meeting-id", "venue", "presided-by", "notes",
                                                  "agenda", "attendees", "minutes", "todos"};
    // The names stand in field number order: 1 gives "meeting-id", and -1 gives an empty view.
    return field >= 0 && field < kFieldCount ? kNames[field] : std::string_view();
}

std::string_view FieldLabel(int field) {
    static constexpr std::string_view kLabels[] = {"Title", "Meeting Id", "Venue", "Presided by", "Notes",
                                                   "Agenda", "Attendees", "Minutes", "Todos"};
    return field >= 0 && field < kFieldCount ? kLabels[field] : std::string_view();
}

std::optional<MeetingTexts> TextsFromBytes(int folderFd, std::string_view meetingBytes, std::string* itemStamps) {
    MeetingTexts texts;
    // An empty result means the record was decoded; otherwise there is no id to find item files
    // by.
    if (!CheckMeetingBytes(meetingBytes, texts.record).empty()) return std::nullopt;
    const MeetingRecord& r = texts.record;
    texts.fields[Title] = Shown(r.title);
    texts.fields[Reference] = Shown(r.reference);
    texts.fields[Venue] = Shown(r.venue);
    texts.fields[PresidedBy] = Shown(r.presidedBy);
    texts.fields[Notes] = Shown(r.notes);
    // One buffer serves all four reads, so each must be decoded before the next.
    std::string bytes;
    std::array<std::optional<FileStamp>, 4> stamps;
    auto read = [&](ItemKind kind, std::size_t i) {
        return ReadItem(folderFd, kind, r.id, bytes, itemStamps ? &stamps[i] : nullptr);
    };
    const auto self = [](const std::string& s) -> const std::string& { return s; };
    // An item file that can't be read leaves its field empty; the meeting is still returned.
    if (read(ItemKind::Agenda, 0))
        texts.fields[Agenda] = Joined(DecodeAgenda(bytes), [](const AgendaItem& a) -> const std::string& { return a.text; });
    if (read(ItemKind::Attendees, 1)) texts.fields[Attendees] = Joined(DecodeStrings(bytes), self);
    if (read(ItemKind::Minutes, 2)) texts.fields[Minutes] = Joined(DecodeStrings(bytes), self);
    if (read(ItemKind::Todos, 3))
        texts.fields[Todos] = Joined(DecodeTodos(bytes), [](const TodoItem& t) -> const std::string& { return t.text; });
    if (itemStamps) {
        // As ItemStamps joins them: agenda, attendees, minutes, todos.
        itemStamps->clear();
        // A file that was not read still goes to StampText, as nullopt, so its absence is passed
        // on too.
        for (const std::optional<FileStamp>& stamp : stamps) {
            if (!itemStamps->empty()) *itemStamps += ' ';
            *itemStamps += StampText(stamp);
        }
    }
    return texts;
}

std::optional<MeetingTexts> ReadMeetingTexts(int folderFd, const std::string& fileName) {
    std::string bytes;
    if (!ReadWholeFileAt(folderFd, fileName, bytes)) return std::nullopt;
    return TextsFromBytes(folderFd, bytes);
}

}  // namespace krx::search
