/*
 * Writes a meeting's files as an iCalendar event and holds the base64 and id helpers that reading
 * it back needs. WriteMeetingICalendar checks the meeting file, then streams the calendar through
 * an ICalWriter to the sink, and the string versions merely collect that stream. Inside the event,
 * WriteRecordFields adds the record as readable properties and WriteFileBytes adds the raw files
 * in base64. Lists come from FileEntries, which decodes the caller's bytes again for each pass, so
 * those files must stay unchanged until writing is done.
 */
#include "document/icalmapping.h"

#include <cstdio>

#include "document/datetext.h"
#include "document/exportical.h"
#include "document/icalbuild.h"
#include "document/icalrecord.h"
#include "document/reportrows.h"
#include "storage/archive.h"

namespace krx {

namespace {

// A character's position is its 6-bit value; the ranges in Base64Decode follow the same order, and
// the two must change together.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const std::optional<std::string>& FileOf(const MeetingFiles& files, ItemKind kind) {
    return files.items[static_cast<std::size_t>(kind)];
}

// Every entry of a list file to `each`, one at a time; the damaged row's
// text when the file broke off, else nothing.
template <class T, class F>
std::string EachEntry(std::string_view bytes, F&& each) {
    // One item is filled again for each entry, so `each` may move its text out but must not keep a
    // reference to it. Entries ahead of a damaged row have already been handed on by the time the
    // damage is reported.
    ItemReader<T> reader(ArchiveReader::Borrowed{}, bytes);
    T item;
    while (reader.Next(item)) each(item);
    return reader.damaged() ? DamagedListText(reader.error()) : std::string();
}

// `text` cleaned for the export, without a copy when it is clean already.
template <class F>
void WithClean(const std::string& text, F&& use) {
    if (IsCleanExportText(text))
        use(text);
    else
        use(CleanExportText(text));
}

// For entries that need a string of their own: clean text is moved rather than copied.
std::string Cleaned(std::string&& text) { return IsCleanExportText(text) ? std::move(text) : CleanExportText(text); }

// The lists straight from the files' bytes, an entry at a time: the meeting
// is never held decoded beside its files.
class FileEntries : public ExportEntries {
public:
    // Holds only a reference, so `files` must outlive this object.
    explicit FileEntries(const MeetingFiles& files) : files_(files) {}

    std::string Attendees(const std::function<void(const std::string&)>& each) const override {
        return Strings(ItemKind::Attendees, each);
    }
    std::string Minutes(const std::function<void(const std::string&)>& each) const override {
        return Strings(ItemKind::Minutes, each);
    }
    std::string Agenda(const std::function<void(const ExportAgendaEntry&)>& each) const override {
        return RawAgenda([&](AgendaItem& item) {
            each({ShortTimeUtf8(item.time), Cleaned(std::move(item.text)), item.time.parts()});
        });
    }
    // Gives the times without cleaning any text, and leaves damage to be reported by the passes
    // that write the entries.
    void AgendaTimes(const std::function<void(const std::optional<DateParts>&)>& each) const override {
        RawAgenda([&](AgendaItem& item) { each(item.time.parts()); });
    }
    std::string Todos(const std::function<void(const ExportTodoEntry&)>& each) const override {
        return RawTodos([&](TodoItem& item) { each({item.priority, item.done != 0, Cleaned(std::move(item.text))}); });
    }

    // Hands out the decoded item itself, with the exact time value and status that
    // WriteRecordFields needs and that the formatted entries of Agenda have lost. A missing file
    // gives an empty text, the same as a list read to its end, so it does not count as damage.
    std::string RawAgenda(const std::function<void(AgendaItem&)>& each) const {
        const std::optional<std::string>& bytes = FileOf(files_, ItemKind::Agenda);
        if (!bytes) return {};
        return EachEntry<AgendaItem>(*bytes, each);
    }
    std::string RawTodos(const std::function<void(TodoItem&)>& each) const {
        const std::optional<std::string>& bytes = FileOf(files_, ItemKind::Todos);
        if (!bytes) return {};
        return EachEntry<TodoItem>(*bytes, each);
    }

private:
    std::string Strings(ItemKind kind, const std::function<void(const std::string&)>& each) const {
        const std::optional<std::string>& bytes = FileOf(files_, kind);
        if (!bytes) return {};
        return EachEntry<std::string>(*bytes, [&](std::string& text) { WithClean(text, each); });
    }

    const MeetingFiles& files_;
};

// An X- parameter named `name`, its value set later (see ParameterText).
icalparameter* NewXParameter(const char* name) {
    icalparameter* parameter = icalparameter_new_x("");
    icalparameter_set_xname(parameter, name);
    return parameter;
}

// Only the value goes through XText. The name and its parameters are written as given, so a
// parameter has to be in its iCalendar form already, which is what ParameterText supplies.
void WriteX(ICalWriter& out, std::string_view nameAndParameters, std::string_view value) {
    out.BeginProperty(nameAndParameters);
    out.XText(value);
    out.EndProperty();
}

// The record one field at a time, for people and programs that read the
// file; the files' bytes below are what reading it back takes. The
// parameters' text is libical's (one parameter object set to each value).
bool WriteRecordFields(ICalWriter& out, const MeetingRecord& record, const MeetingExport& m, const FileEntries& entries) {
    WriteX(out, kXId, record.id);
    WriteX(out, kXReference, m.reference);
    WriteX(out, kXPresidedBy, m.presidedBy);
    WriteX(out, kXNotes, m.notes);
    WriteX(out, kXIcon, std::to_string(record.iconIndex));
    WriteX(out, kXDate, DateValueText(record.date));
    ParameterText time(NewXParameter(kXTime));
    const std::string agendaName = std::string(kXAgenda) + ";";
    std::string head;
    // A damaged list does not stop the export: what could be read is written, and the `|=` below
    // still runs the other lists. `head` is declared outside the callbacks so that long lists
    // reuse its storage.
    bool damaged = !entries.RawAgenda([&](AgendaItem& item) {
        head = agendaName + time.Of(DateValueText(item.time).c_str());
        WithClean(item.text, [&](const std::string& text) { WriteX(out, head, text); });
    }).empty();
    damaged |= !entries.Attendees([&](const std::string& a) { WriteX(out, kXAttendee, a); }).empty();
    damaged |= !entries.Minutes([&](const std::string& minute) { WriteX(out, kXMinute, minute); }).empty();
    ParameterText state(NewXParameter(kXState));
    const std::string todoName = std::string(kXTodo) + ";";
    damaged |= !entries.RawTodos([&](TodoItem& t) {
        // Priority and done state share one parameter value: priority 1 and done gives "1/1".
        head = todoName + state.Of((std::to_string(t.priority) + "/" + std::to_string(t.done)).c_str());
        WithClean(t.text, [&](const std::string& text) { WriteX(out, head, text); });
    }).empty();
    return damaged;
}

// Each file whole in base64, encoded and written a slice at a time.
void WriteFileBytes(ICalWriter& out, const MeetingFiles& files) {
    ParameterText kind(NewXParameter(kXKind));
    const std::string name = std::string(kXFile) + ";";
    auto write = [&](const std::string& bytes, std::optional<ItemKind> which) {
        out.BeginProperty(name + kind.Of(std::string(FileKindWord(which)).c_str()));
        // A slice of 49152 bytes becomes 65536 characters. A size that is not a multiple of three
        // would put "=" in the middle of the value, and Base64Decode refuses that.
        constexpr std::size_t kSlice = 3 * 16384;  // whole groups of three: padding only at the very end
        // Once the sink has failed there is no point in encoding the rest.
        for (std::size_t at = 0; at < bytes.size() && out.ok(); at += kSlice)
            out.Verbatim(Base64Encode(std::string_view(bytes).substr(at, kSlice)));
        out.EndProperty();
    };
    // WriteMeetingICalendar has made sure that the meeting file is there. A list without a file
    // gets no property, so it is missing again when read back, not empty.
    write(*files.meeting, std::nullopt);
    for (ItemKind which : {ItemKind::Agenda, ItemKind::Attendees, ItemKind::Minutes, ItemKind::Todos})
        if (const std::optional<std::string>& bytes = FileOf(files, which)) write(*bytes, which);
}

}  // namespace

// Seventeen significant digits bring a double back exactly. A status other than 0 follows after a
// slash: 45000.5 with status 1 gives "45000.5/1", and with status 0 just "45000.5".
std::string DateValueText(const OleDateTime& date) {
    char text[48];
    std::snprintf(text, sizeof text, "%.17g", date.value());
    std::string out = text;
    if (date.rawStatus() != 0) out += "/" + std::to_string(date.rawStatus());
    return out;
}

// No kind stands for the meeting file itself. ReadOwnRecord compares against these words, so
// changing one would make records in calendars already written unreadable.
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

// The sink accepts everything, so an empty result means that the meeting could not be written as
// an event.
std::string MeetingToICalendar(const MeetingFiles& files, const std::string& uid, bool withTodos, std::time_t now) {
    std::string out;
    WriteMeetingICalendar(files, uid, withTodos, now, [&](std::string_view bytes) {
        out.append(bytes);
        return true;
    });
    return out;
}

ICalendarWritten WriteMeetingICalendar(const MeetingFiles& files, const std::string& uid, bool withTodos,
                                       std::time_t now, const ExportSink& sink) {
    ICalendarWritten result;
    // These checks come before the writer is made, so when `made` is false the sink has received
    // nothing.
    if (!files.meeting) return result;
    MeetingRecord record;
    if (!CheckMeetingBytes(*files.meeting, record).empty()) return result;
    if (!record.date.parts()) return result;
    // The details only: the lists are read from the files as they are written.
    const MeetingExport details = BuildMeetingExport(record, {}, ReportFormatters{ShortDateUtf8, ShortTimeUtf8});
    const FileEntries entries(files);
    ICalWriter out(sink);
    WriteExportCalendar(out, details, entries, uid, now, withTodos, [&](ICalWriter& event) {
        // A list that broke off is cut short in the readable fields, but WriteFileBytes still
        // writes its file byte for byte.
        result.damaged = WriteRecordFields(event, record, details, entries);
        WriteFileBytes(event, files);
    });
    // Says only that there was a meeting to write; whether the text arrived is known after Flush
    // has sent what the writer still holds.
    result.made = true;
    result.written = out.Flush();
    return result;
}

// Works on a copy. The id inside the meeting file has to change along with `out.id`, or the stored
// record would name another meeting.
MeetingFiles WithMeetingId(const MeetingFiles& files, const MeetingId& id) {
    MeetingFiles out = files;
    out.id = id;
    if (!files.meeting) return out;
    out.meeting = MeetingBytesWithId(*files.meeting, id);
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    // Four characters for each group of three bytes, rounded up and filled with "=" from the
    // start, so the tail below only writes its data characters. One byte gives 4 characters, four
    // bytes give 8.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    char* to = out.data();
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes make one 24-bit number, cut into four 6-bit indexes. The casts to unsigned
        // char keep bytes from 0x80 up from being sign-extended over their neighbours.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        *to++ = kBase64[v >> 18];
        *to++ = kBase64[(v >> 12) & 63];
        *to++ = kBase64[(v >> 6) & 63];
        *to++ = kBase64[v & 63];
    }
    // One or two bytes are left, and the missing ones count as zero. "M" (0x4D) gives the indexes
    // 19 and 16, so "TQ=="; "Ma" gives "TWE=".
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
        *to++ = kBase64[v >> 18];
        *to++ = kBase64[(v >> 12) & 63];
        if (two) *to = kBase64[(v >> 6) & 63];  // the rest is padding already
    }
    return out;
}

// Strict: blanks, line breaks and a length that is not a multiple of four are refused, while empty
// text decodes to an empty string.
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
        // Padding is looked for in the last group alone; an "=" elsewhere has no value in the
        // table and is refused.
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        // One "=" in third place with a data character after it, as in "TW=E", is not valid
        // padding.
        if (pad == 1 && text[i + 2] == '=') return std::nullopt;
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            // Padded places count as zero bits, which keeps the shifts the same for each group.
            const int d = k >= 4 - pad ? 0 : value(text[i + k]);
            if (d < 0) return std::nullopt;
            v = v << 6 | static_cast<unsigned>(d);
        }
        // Each "=" takes one byte off the group: "TWE=" makes 0x4D6100 and yields only 0x4D and
        // 0x61, "Ma".
        out += static_cast<char>(v >> 16);
        if (pad < 2) out += static_cast<char>((v >> 8) & 255);
        if (pad < 1) out += static_cast<char>(v & 255);
    }
    return out;
}

}  // namespace krx
