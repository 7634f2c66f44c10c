#include "document/icalmapping.h"

#include <cstdio>

#include "document/datetext.h"
#include "document/exportical.h"
#include "document/icalbuild.h"
#include "document/icalrecord.h"
#include "storage/archive.h"

namespace krx {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AddX(std::string& out, const char* name, const std::string& value, const char* paramName = nullptr,
          const std::string& paramValue = {}) {
    icalproperty* property = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(property, name);
    if (paramName) {
        icalparameter* parameter = icalparameter_new_x(paramValue.c_str());
        icalparameter_set_xname(parameter, paramName);
        icalproperty_add_parameter(property, parameter);
    }
    AppendProperty(out, property);
}

template <class T>
ItemList<T> ItemsOf(const std::optional<std::string>& bytes, ItemList<T> (*decode)(std::string_view)) {
    if (!bytes) return {};
    return decode(*bytes);
}

// The record one field at a time, for people and programs that read the
// file; the files' bytes below are what reading it back takes.
void AddRecordFields(std::string& event, const MeetingRecord& record, const MeetingExport& m,
                     const ReportItems& items) {
    AddX(event, kXId, record.id);
    AddX(event, kXReference, m.reference);
    AddX(event, kXPresidedBy, m.presidedBy);
    AddX(event, kXNotes, m.notes);
    AddX(event, kXIcon, std::to_string(record.iconIndex));
    AddX(event, kXDate, DateValueText(record.date));
    for (std::size_t i = 0; i < items.agenda.items.size(); ++i)
        AddX(event, kXAgenda, m.agenda[i].text, kXTime, DateValueText(items.agenda.items[i].time));
    for (const std::string& a : m.attendees) AddX(event, kXAttendee, a);
    for (const std::string& minute : m.minutes) AddX(event, kXMinute, minute);
    for (std::size_t i = 0; i < items.todos.items.size(); ++i) {
        const TodoItem& t = items.todos.items[i];
        AddX(event, kXTodo, m.todos[i].text, kXState,
             std::to_string(t.priority) + "/" + std::to_string(t.done));
    }
}

void AddFileBytes(std::string& event, const MeetingFiles& files) {
    AddX(event, kXFile, Base64Encode(*files.meeting), kXKind, std::string(FileKindWord(std::nullopt)));
    for (ItemKind kind : {ItemKind::Agenda, ItemKind::Attendees, ItemKind::Minutes, ItemKind::Todos}) {
        const std::optional<std::string>& bytes = files.items[static_cast<std::size_t>(kind)];
        if (bytes) AddX(event, kXFile, Base64Encode(*bytes), kXKind, std::string(FileKindWord(kind)));
    }
}

}  // namespace

std::string DateValueText(const OleDateTime& date) {
    char text[48];
    std::snprintf(text, sizeof text, "%.17g", date.value());
    std::string out = text;
    if (date.rawStatus() != 0) out += "/" + std::to_string(date.rawStatus());
    return out;
}

std::string_view FileKindWord(std::optional<ItemKind> kind) {
    if (!kind) return "MEETING";
    switch (*kind) {
    case ItemKind::Agenda: return "AGENDA";
    case ItemKind::Attendees: return "ATTENDEES";
    case ItemKind::Minutes: return "MINUTES";
    case ItemKind::Todos: return "TODOS";
    }
    return "";
}

std::string MeetingToICalendar(const MeetingFiles& files, const std::string& uid, bool withTodos) {
    return MeetingToICalendar(files, uid, withTodos, std::time(nullptr));
}

std::string MeetingToICalendar(const MeetingFiles& files, const std::string& uid, bool withTodos, std::time_t now) {
    if (!files.meeting) return {};
    MeetingRecord record;
    if (!CheckMeetingBytes(*files.meeting, record).empty()) return {};
    if (!record.date.parts()) return {};
    const ReportItems items{ItemsOf(files.items[static_cast<std::size_t>(ItemKind::Attendees)], DecodeStrings),
                            ItemsOf(files.items[static_cast<std::size_t>(ItemKind::Agenda)], DecodeAgenda),
                            ItemsOf(files.items[static_cast<std::size_t>(ItemKind::Minutes)], DecodeStrings),
                            ItemsOf(files.items[static_cast<std::size_t>(ItemKind::Todos)], DecodeTodos)};
    const MeetingExport meeting = BuildMeetingExport(record, items, ReportFormatters{ShortDateUtf8, ShortTimeUtf8});
    // Room for the text at once (short entries make about seven times
    // their bytes): growing by doubling would copy it, and held twice.
    // Pages never written to take no memory.
    std::size_t bytes = files.meeting->size();
    for (const auto& item : files.items) bytes += item ? item->size() : 0;
    std::string out;
    out.reserve(bytes * 10 + 64 * 1024);
    ExportCalendarText(out, meeting, uid, now, withTodos, [&](std::string& event) {
        AddRecordFields(event, record, meeting, items);
        AddFileBytes(event, files);
    });
    return out;
}

MeetingFiles WithMeetingId(const MeetingFiles& files, const MeetingId& id) {
    MeetingFiles out = files;
    out.id = id;
    if (!files.meeting) return out;
    out.meeting = MeetingBytesWithId(*files.meeting, id);
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += two ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (pad == 1 && text[i + 2] == '=') return std::nullopt;
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            const int d = k >= 4 - pad ? 0 : value(text[i + k]);
            if (d < 0) return std::nullopt;
            v = v << 6 | static_cast<unsigned>(d);
        }
        out += static_cast<char>(v >> 16);
        if (pad < 2) out += static_cast<char>((v >> 8) & 255);
        if (pad < 1) out += static_cast<char>(v & 255);
    }
    return out;
}

}  // namespace krx
