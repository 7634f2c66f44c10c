#include "search/meetingtexts.h"

#include "storage/archive.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"
#include "storage/textcodec.h"

namespace krx::search {
namespace {

std::string Shown(std::string_view bytes) {
    std::string text = ShownUtf8(bytes);
    for (char& c : text)
        if (c == kMarkOpen || c == kMarkClose) c = ' ';
    return text;
}

// One entry a line, so that a snippet never runs two entries together
// without a break.
template <class List, class TextOf>
std::string Joined(const List& list, TextOf textOf) {
    std::string text;
    for (const auto& item : list.items) {
        if (!text.empty()) text += '\n';
        text += Shown(textOf(item));
    }
    return text;
}

bool ReadItem(int folderFd, ItemKind kind, std::string_view id, std::string& bytes) {
    std::string name(ItemPrefix(kind));
    name.append(TrimmedId(id)).append(ItemExtension(kind));
    return ReadWholeFileAt(folderFd, name, bytes);
}

}  // namespace

std::string_view FieldName(int field) {
    static constexpr std::string_view kNames[] = {"title", "meeting-id", "venue", "presided-by", "notes",
                                                  "agenda", "attendees", "minutes", "todos"};
    return field >= 0 && field < kFieldCount ? kNames[field] : std::string_view();
}

std::string_view FieldLabel(int field) {
    static constexpr std::string_view kLabels[] = {"Title", "Meeting Id", "Venue", "Presided by", "Notes",
                                                   "Agenda", "Attendees", "Minutes", "Todos"};
    return field >= 0 && field < kFieldCount ? kLabels[field] : std::string_view();
}

std::optional<MeetingTexts> TextsFromBytes(int folderFd, std::string_view meetingBytes) {
    MeetingTexts texts;
    if (!CheckMeetingBytes(meetingBytes, texts.record).empty()) return std::nullopt;
    const MeetingRecord& r = texts.record;
    texts.fields[Title] = Shown(r.title);
    texts.fields[Reference] = Shown(r.reference);
    texts.fields[Venue] = Shown(r.venue);
    texts.fields[PresidedBy] = Shown(r.presidedBy);
    texts.fields[Notes] = Shown(r.notes);
    std::string bytes;
    const auto self = [](const std::string& s) -> const std::string& { return s; };
    if (ReadItem(folderFd, ItemKind::Agenda, r.id, bytes))
        texts.fields[Agenda] = Joined(DecodeAgenda(bytes), [](const AgendaItem& a) -> const std::string& { return a.text; });
    if (ReadItem(folderFd, ItemKind::Attendees, r.id, bytes)) texts.fields[Attendees] = Joined(DecodeStrings(bytes), self);
    if (ReadItem(folderFd, ItemKind::Minutes, r.id, bytes)) texts.fields[Minutes] = Joined(DecodeStrings(bytes), self);
    if (ReadItem(folderFd, ItemKind::Todos, r.id, bytes))
        texts.fields[Todos] = Joined(DecodeTodos(bytes), [](const TodoItem& t) -> const std::string& { return t.text; });
    return texts;
}

std::optional<MeetingTexts> ReadMeetingTexts(int folderFd, const std::string& fileName) {
    std::string bytes;
    if (!ReadWholeFileAt(folderFd, fileName, bytes)) return std::nullopt;
    return TextsFromBytes(folderFd, bytes);
}

}  // namespace krx::search
