// The book as Markdown: readable as it is, and rendered by common Markdown
// readers with a heading per meeting and a list item per entry. Stored
// texts never turn into markup: what a reader would take as emphasis, a
// link, raw HTML, a heading or a list marker is escaped.
#include "document/exportbook.h"

#include <cctype>

namespace krx {

namespace {

// Characters escaped wherever they stand; every reader takes a backslash
// before them as the character itself.
bool AlwaysEscaped(char c) {
    return c == '\\' || c == '`' || c == '*' || c == '_' || c == '[' || c == ']' || c == '#';
}

void AppendLine(std::string& out, std::string_view line) {
    const std::size_t begin = line.find_first_not_of(" \t");
    const std::size_t end = line.find_last_not_of(" \t");
    if (begin == std::string_view::npos) return;
    line = line.substr(begin, end - begin + 1);
    // What a line may start with to become a block of its own: a quote, a
    // list item, a heading's underline, a numbered item.
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool first = i == 0;
        if (AlwaysEscaped(c) || (first && (c == '>' || c == '+' || c == '-')) ||
            (digits > 0 && i == digits && (c == '.' || c == ')'))) {
            out += '\\';
            out += c;
        } else if (first && c == '=') {
            out += "&#61;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '&' && i + 1 < line.size() &&
                   (std::isalnum(static_cast<unsigned char>(line[i + 1])) || line[i + 1] == '#')) {
            out += "&amp;";
        } else {
            out += c;
        }
    }
}

void Section(std::string& out, std::string_view heading, const std::vector<std::string>& items,
             const std::string& damage) {
    out += "### " + std::string(heading) + "\n\n";
    for (const std::string& item : items) out += item + "\n";
    if (!items.empty()) out += "\n";
    if (items.empty() && damage.empty()) out += "*None*\n\n";
    if (!damage.empty()) out += "**" + MarkdownText(damage) + "**\n\n";
}

std::string MeetingMarkdown(const MeetingExport& m, unsigned sections) {
    std::string out;
    const std::string title = OneLineTitle(m.title);
    out += "## " + MarkdownText(title.empty() ? "(No title)" : title) + "\n\n";
    out += "*" + MarkdownText(m.dateText) + "*\n\n";
    for (const ExportDetail& d : ExportDetails(m)) {
        const bool notes = d.value == &m.notes;
        if (d.value == &m.dateText || !(sections & (notes ? kBookNotes : kBookDetails))) continue;
        if (notes) out += "### " + std::string(d.label) + "\n\n" + MarkdownText(*d.value) + "\n\n";
        else out += "**" + std::string(d.label) + ":** " + MarkdownText(*d.value) + "\n\n";
    }
    std::vector<std::string> items;
    if (sections & kBookAttendees) {
        for (const std::string& a : m.attendees) items.push_back("- " + MarkdownText(a, "  "));
        Section(out, kExportAttendees, items, m.attendeesDamage);
    }
    if (sections & kBookAgenda) {
        items.clear();
        for (const ExportAgendaEntry& e : m.agenda)
            items.push_back("- **" + MarkdownText(e.time) + "** " + MarkdownText(e.text, "  "));
        Section(out, kExportAgenda, items, m.agendaDamage);
    }
    if (sections & kBookMinutes) {
        items.clear();
        for (std::size_t i = 0; i < m.minutes.size(); ++i)
            items.push_back(std::to_string(i + 1) + ". " + MarkdownText(m.minutes[i], "   "));
        Section(out, kExportMinutes, items, m.minutesDamage);
    }
    if (sections & kBookTodos) {
        items.clear();
        for (const ExportTodoEntry& t : m.todos) {
            std::string words(TodoPriorityWord(t.priority));
            words += words.empty() ? "" : ", ";
            words += t.done ? "Done" : "Not Done";
            items.push_back(std::string(t.done ? "- [x] " : "- [ ] ") + MarkdownText(t.text, "  ") + " (" + words + ")");
        }
        Section(out, kExportTodos, items, m.todosDamage);
    }
    return out;
}

}  // namespace

std::string MarkdownText(std::string_view text, std::string_view indent) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::size_t before = out.size();
        if (!out.empty()) out += "  \n" + std::string(indent);
        const std::size_t joined = out.size();
        AppendLine(out, text.substr(start, end - start));
        if (out.size() == joined) out.resize(before);  // a blank line would end the paragraph or the item
        start = end + 1;
    }
    return out;
}

BookOutput ExportBookMarkdown(const MinutesBook& book, const BookProgress& progress) {
    BookOutput result;
    std::string out = "# " + MarkdownText(BookTitleText(book)) + "\n\n" + MarkdownText(BookAboutText(book)) + "\n\n";
    for (std::size_t i = 0; i < book.records.size(); ++i) {
        const MeetingExport m = book.load(book.records[i]);
        result.damaged = result.damaged || WithSections(m, book.sections).damaged();
        out += MeetingMarkdown(m, book.sections);
        if (progress && !progress(i + 1, book.records.size())) {
            result.cancelled = true;
            return result;
        }
    }
    result.bytes = QByteArray::fromStdString(out);
    return result;
}

}  // namespace krx
