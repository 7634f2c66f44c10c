/*
 * Turns a meeting record and its four item lists into one cleaned MeetingExport, and derives plain
 * text and a file name from it. BuildMeetingExport cleans the texts through CleanExportText, so
 * later steps such as HasDetail and Indented can count on "\n" as the only line break.
 * WritePlainText hands its output to a callback in small pieces: first the details, then the
 * lists, pulled an entry at a time from an ExportEntries. The reason a list broke off is the
 * return value of its walk and is written below the entries that could be read.
 */
#include "document/exportdocument.h"

#include <algorithm>

#include "storage/textcodec.h"

namespace krx {

bool IsCleanExportText(std::string_view stored) {
    return std::all_of(stored.begin(), stored.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return (c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t';
    });
}

std::string CleanExportText(std::string_view stored) {
    // Most texts are plain ASCII with nothing to clean: one look, one copy.
    if (IsCleanExportText(stored)) return std::string(stored);
    // The loop below can judge UTF-8 byte by byte: the bytes of a multi-byte character are 0x80 or
    // higher, so none is mistaken for an ASCII control.
    const std::string utf8 = ShownUtf8(stored);
    std::string clean;
    clean.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Where char is signed, a byte such as 0xC3 would be negative and fail the 0x20 test,
        // which would drop accented letters.
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // "a\r\nb" gives "a\nb": the CR writes the break and the LF after it is skipped. A CR as
        // the last byte still writes its break.
        if (c == '\r') {
            clean += '\n';
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else if (c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7F)) {
            clean += static_cast<char>(c);
        }
    }
    return clean;
}

// Expects cleaned text, which is why CR is not among the blanks. Empty text has nothing to find
// and gives false.
bool HasDetail(std::string_view value) {
    return value.find_first_not_of(" \t\n") != std::string_view::npos;
}

std::string OneLineTitle(std::string_view title) {
    std::string line;
    for (char c : title) {
        const bool blank = c == '\n' || c == '\t' || c == ' ';
        // Blanks at the start or after another blank are dropped: " Plan \n B " is "Plan B " after
        // this loop, and the next one takes off the last blank.
        if (blank && (line.empty() || line.back() == ' ')) continue;
        line += blank ? ' ' : c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string_view TodoPriorityWord(std::int32_t priority) {
    switch (priority) {
    case High: return "High";
    case Medium: return "Medium";
    case Low: return "Low";
    default: return "";
    }
}

namespace {

// Appends the entries of a damaged list too, so what was read before the break is still exported
// along with the reason.
template <class T, class F>
std::string Collect(const ItemList<T>& list, std::vector<F>& out, F (*convert)(const T&)) {
    for (const T& item : list.items) out.push_back(convert(item));
    return list.damaged ? DamagedListText(list.error) : std::string();
}

// Gives Collect the exact signature it takes, a function of const std::string&; a pointer to
// CleanExportText, which takes a string_view, does not convert to that.
std::string CleanString(const std::string& text) { return CleanExportText(text); }

}  // namespace

MeetingExport BuildMeetingExport(const MeetingRecord& record, const ReportItems& items,
                                 const ReportFormatters& format) {
    MeetingExport m;
    m.id = record.id;
    m.title = CleanExportText(record.title);
    m.reference = CleanExportText(record.reference);
    // Should both formatters return empty text, this is a single blank, which HasDetail rejects,
    // so the Date row disappears.
    m.dateText = format.shortDate(record.date) + " " + format.shortTime(record.date);
    m.start = record.date.parts();
    m.venue = CleanExportText(record.venue);
    m.presidedBy = CleanExportText(record.presidedBy);
    m.notes = CleanExportText(record.notes);
    m.iconIndex = record.iconIndex;

    m.attendeesDamage = Collect(items.attendees, m.attendees, &CleanString);
    // Not done by Collect: the conversion needs `format`, and a plain function pointer cannot
    // capture it.
    for (const AgendaItem& item : items.agenda.items)
        m.agenda.push_back({format.shortTime(item.time), CleanExportText(item.text), item.time.parts()});
    if (items.agenda.damaged) m.agendaDamage = DamagedListText(items.agenda.error);
    m.minutesDamage = Collect(items.minutes, m.minutes, &CleanString);
    // The priority is kept as stored, even without a word for it; a nonzero `done` of whatever
    // value counts as done.
    for (const TodoItem& item : items.todos.items)
        m.todos.push_back({item.priority, item.done != 0, CleanExportText(item.text)});
    if (items.todos.damaged) m.todosDamage = DamagedListText(items.todos.error);
    return m;
}

namespace {

// Continuation lines of a multi-line value are indented under its first.
void Indented(std::string_view text, std::string_view indent, const std::function<void(std::string_view)>& piece) {
    // "a\nb" with a two-blank indent is handed on as "a\n", "  ", "b". Text without a line break
    // is one piece, and empty text is one empty piece.
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) {
            piece(text.substr(from));
            return;
        }
        piece(text.substr(from, end + 1 - from));
        piece(indent);
        from = end + 1;
    }
}

// A list under its heading: one "- " line per entry, then why it is incomplete.
template <class Walk>
void Section(std::string_view heading, const std::function<void(std::string_view)>& piece, Walk walk) {
    piece("\n");
    piece(heading);
    piece(":\n");
    // The walk writes the entries while it runs and returns the damage text afterwards, so the
    // reason follows the last entry. An empty list still gets its heading.
    const std::string damage = walk([&](std::string_view line) {
        piece("- ");
        Indented(line, "  ", piece);
        piece("\n");
    });
    if (!damage.empty()) {
        piece(damage);
        piece("\n");
    }
}

template <class T>
std::string EachOf(const std::vector<T>& list, const std::string& damage, const std::function<void(const T&)>& each) {
    for (const T& item : list) each(item);
    return damage;
}

}  // namespace

// This and the three walks below read the MeetingExport by reference, so it must outlive the
// object. They keep no position, so a list can be walked again.
std::string HeldExportEntries::Attendees(const std::function<void(const std::string&)>& each) const {
    return EachOf(m_.attendees, m_.attendeesDamage, each);
}
std::string HeldExportEntries::Agenda(const std::function<void(const ExportAgendaEntry&)>& each) const {
    return EachOf(m_.agenda, m_.agendaDamage, each);
}
std::string HeldExportEntries::Minutes(const std::function<void(const std::string&)>& each) const {
    return EachOf(m_.minutes, m_.minutesDamage, each);
}
std::string HeldExportEntries::Todos(const std::function<void(const ExportTodoEntry&)>& each) const {
    return EachOf(m_.todos, m_.todosDamage, each);
}

// The rows point at strings inside `m`; they are valid only while `m` lives and is not to be used
// with a temporary kept no longer than the call.
std::vector<ExportDetail> ExportDetails(const MeetingExport& m) {
    const ExportDetail all[] = {{"Meeting Id", &m.reference}, {"Date", &m.dateText}, {"Venue", &m.venue},
                                {"Presided By", &m.presidedBy}, {"Notes", &m.notes}};
    std::vector<ExportDetail> shown;
    for (const ExportDetail& d : all)
        if (HasDetail(*d.value)) shown.push_back(d);
    return shown;
}

void WritePlainText(const MeetingExport& m, const ExportEntries& entries,
                    const std::function<void(std::string_view)>& piece) {
    for (const ExportDetail& d : ExportDetails(m)) {
        piece(d.label);
        piece(": ");
        Indented(*d.value, "  ", piece);
        piece("\n");
    }
    using Line = std::function<void(std::string_view)>;
    Section(kExportAttendees, piece, [&](const Line& line) {
        return entries.Attendees([&](const std::string& a) { line(a); });
    });
    Section(kExportAgenda, piece, [&](const Line&) {
        return entries.Agenda([&](const ExportAgendaEntry& e) {
            piece("- ");
            piece(e.time);
            piece(" ");
            Indented(e.text, "  ", piece);
            piece("\n");
        });
    });
    Section(kExportMinutes, piece, [&](const Line& line) {
        return entries.Minutes([&](const std::string& minute) { line(minute); });
    });
    Section(kExportTodos, piece, [&](const Line&) {
        return entries.Todos([&](const ExportTodoEntry& t) {
            piece("- ");
            // Priority High gives "- High, Not Done: text"; a value without a word gives "- Not
            // Done: text", with no stray comma.
            if (const std::string_view word = TodoPriorityWord(t.priority); !word.empty()) {
                piece(word);
                piece(", ");
            }
            piece(t.done ? "Done: " : "Not Done: ");
            Indented(t.text, "  ", piece);
            piece("\n");
        });
    });
}

std::string ExportPlainText(const MeetingExport& m) {
    std::string out;
    WritePlainText(m, HeldExportEntries(m), [&](std::string_view piece) { out.append(piece); });
    return out;
}

std::string ExportFileBaseName(const MeetingExport& m) {
    constexpr std::size_t kMaxLength = 80;
    std::u32string name;
    bool pendingSeparator = false;
    // Works on whole characters, so the length limit counts code points and the cut below cannot
    // split a UTF-8 sequence.
    for (char32_t c : DecodeUtf8(m.title)) {
        // Separators, characters other systems refuse in names, and anything
        // a shell or a terminal would take as more than a letter.
        const bool unsafe = c < 0x20 || c == 0x7F || c == 0xFFFD || c == U'/' || c == U'\\' || c == U':' ||
                            c == U'*' || c == U'?' || c == U'"' || c == U'<' || c == U'>' || c == U'|' ||
                            c == U'\t' || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029;
        if (unsafe) {
            // Only remembers the gap; "_" is written when a usable character follows. "/a::b?"
            // becomes "a_b": the leading slash finds `name` empty, the two colons share one "_",
            // and the question mark leaves nothing.
            pendingSeparator = !name.empty();
            continue;
        }
        if (pendingSeparator) name += U'_';
        pendingSeparator = false;
        name += c;
    }
    // No leading dot (a hidden file) or dash (an option), no trailing dot or blank.
    std::size_t begin = 0;
    while (begin < name.size() && (name[begin] == U'.' || name[begin] == U' ' || name[begin] == U'-' || name[begin] == U'_'))
        ++begin;
    name.erase(0, begin);
    // Cut before trimming the end, since the cut itself can leave a dot or blank as the last
    // character.
    if (name.size() > kMaxLength) name.resize(kMaxLength);
    while (!name.empty() && (name.back() == U'.' || name.back() == U' ' || name.back() == U'_')) name.pop_back();
    // A title such as "..." is trimmed to nothing and ends here.
    if (name.empty()) return "Meeting " + m.id;
    return EncodeUtf8(name);
}

}  // namespace krx
