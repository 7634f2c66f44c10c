// The book as one web page, and each meeting's part of it as HTML, which
// the PDF lays out too.
#include "document/exportbook.h"
#include "document/exporthtml.h"

namespace krx {

// The class names here (when, empty, damaged, time, word) must match those written by Section,
// BookMeetingHtml and ExportBookHtml; a name changed on one side silently loses its style.
std::string BookStyle() {
    return "body { font-family: 'DejaVu Sans', 'Liberation Sans', Arial, sans-serif; font-size: 10pt; color: #000;"
           " background: #fff; margin: 2em; }\n"
           "h1 { font-size: 18pt; margin: 0 0 6pt 0; }\n"
           "h2 { font-size: 15pt; margin: 18pt 0 2pt 0; }\n"
           "h3 { font-size: 12pt; margin: 10pt 0 3pt 0; padding-bottom: 2pt; border-bottom: 1px solid #999; }\n"
           "p { margin: 0 0 3pt 0; }\n"
           "p.when { color: #333; margin-bottom: 6pt; }\n"
           "p.empty { color: #666; font-style: italic; }\n"
           "p.damaged { color: #a00000; font-weight: bold; }\n"
           "ul, ol { margin-top: 0; margin-bottom: 0; }\n"
           "li { margin-bottom: 2pt; }\n"
           "span.time { font-weight: bold; }\n"
           "span.word { color: #333; }\n";
}

namespace {

// Attributes and inner text go in as they are, so callers pass stored text through HtmlText first.
// Tag("p", "class=\"empty\"", "None") gives <p class="empty">None</p> and a line break.
std::string Tag(std::string_view tag, std::string_view attributes, const std::string& inner) {
    std::string out = "<" + std::string(tag);
    if (!attributes.empty()) out += " " + std::string(attributes);
    return out + ">" + inner + "</" + std::string(tag) + ">\n";
}

// The heading, the entries as list items, "None" when there are none and
// the damage when the list broke off.
void Section(std::string& out, std::string_view heading, std::string_view listTag,
             const std::vector<std::string>& items, const std::string& damage) {
    out += Tag("h3", "", std::string(heading));
    // Entries arrive as finished HTML, while `damage` is plain text and is escaped here. Entries
    // read before the break are still listed, with the damage below them. With no entries but
    // damage, "None" is left out, since the list can't be said to be empty.
    if (!items.empty()) {
        out += "<" + std::string(listTag) + ">\n";
        for (const std::string& item : items) out += "<li>" + item + "</li>\n";
        out += "</" + std::string(listTag) + ">\n";
    } else if (damage.empty()) {
        out += Tag("p", "class=\"empty\"", "None");
    }
    if (!damage.empty()) out += Tag("p", "class=\"damaged\"", HtmlText(damage));
}

}  // namespace

std::string BookTitleText(const MinutesBook& book) { return "Minutes, " + book.rangeText; }

// Only a count of exactly 1 takes the singular: "0 meetings", "1 meeting", "2 meetings".
std::string BookAboutText(const MinutesBook& book) {
    const std::size_t n = book.records.size();
    return std::to_string(n) + (n == 1 ? " meeting" : " meetings") + ", made " + book.madeText;
}

// Uses the one-line form of the title, because an entry must fit one line in the contents and in
// the PDF's page header.
std::string BookContentsLine(const MeetingExport& m) {
    const std::string title = OneLineTitle(m.title);
    return m.dateText + " \xE2\x80\x94 " + (title.empty() ? "(No title)" : title);
}

std::string BookMeetingHtml(const MeetingExport& m, unsigned sections, const std::string& anchor) {
    std::string out;
    const std::string title = OneLineTitle(m.title);
    // The one-line form only decides whether there is a title to show; the heading itself is
    // written from the stored title. Without an anchor, as the PDF calls it, the h2 gets no id.
    out += Tag("h2", anchor.empty() ? std::string() : "id=\"" + HtmlText(anchor) + "\"",
               HtmlText(title.empty() ? "(No title)" : m.title));
    out += Tag("p", "class=\"when\"", HtmlText(m.dateText));
    for (const ExportDetail& d : ExportDetails(m)) {
        // Fields are recognized by address, not by label, so the details must point into this same
        // `m`; against a copy no comparison would match. The date is skipped because it already
        // stands under the heading. Notes follow their own section bit and get a heading, while
        // the other fields share the details bit and become labelled lines.
        const bool notes = d.value == &m.notes;
        if (d.value == &m.dateText || !(sections & (notes ? kBookNotes : kBookDetails))) continue;
        if (notes) out += Tag("h3", "", std::string(d.label)) + Tag("p", "", HtmlText(*d.value));
        else out += Tag("p", "", "<b>" + std::string(d.label) + ":</b> " + HtmlText(*d.value));
    }
    // One vector serves all four lists, so each later section clears it first; otherwise the
    // attendees would turn up again in the agenda.
    std::vector<std::string> items;
    if (sections & kBookAttendees) {
        for (const std::string& a : m.attendees) items.push_back(HtmlText(a));
        Section(out, kExportAttendees, "ul", items, m.attendeesDamage);
    }
    if (sections & kBookAgenda) {
        items.clear();
        for (const ExportAgendaEntry& e : m.agenda)
            items.push_back("<span class=\"time\">" + HtmlText(e.time) + "</span> " + HtmlText(e.text));
        Section(out, kExportAgenda, "ul", items, m.agendaDamage);
    }
    // Minutes go into an ordered list, so the reader's software numbers them and no number is
    // written into the text.
    if (sections & kBookMinutes) {
        items.clear();
        for (const std::string& line : m.minutes) items.push_back(HtmlText(line));
        Section(out, kExportMinutes, "ol", items, m.minutesDamage);
    }
    if (sections & kBookTodos) {
        items.clear();
        for (const ExportTodoEntry& t : m.todos) {
            // The priority word comes first, with a comma only when there is one; without it the
            // brackets hold just "Done" or "Not Done". The mark before the text follows the same
            // flag.
            std::string words(TodoPriorityWord(t.priority));
            words += words.empty() ? "" : ", ";
            words += t.done ? "Done" : "Not Done";
            items.push_back(std::string(t.done ? "\xE2\x98\x91 " : "\xE2\x98\x90 ") + HtmlText(t.text) +
                            " <span class=\"word\">(" + words + ")</span>");
        }
        Section(out, kExportTodos, "ul", items, m.todosDamage);
    }
    return out;
}

BookOutput ExportBookHtml(const MinutesBook& book, const BookProgress& progress) {
    BookOutput result;
    // Contents and body grow in the same loop, so each link and its heading share one anchor: the
    // first record gives "#meeting-1" and id "meeting-1". They are joined only at the end, because
    // the contents stand before the meetings.
    std::string contents, body;
    for (std::size_t i = 0; i < book.records.size(); ++i) {
        const MeetingExport m = book.load(book.records[i]);
        // The trimmed copy serves only the damage test. The page is made from the full `m`, since
        // BookMeetingHtml leaves out unchosen sections itself.
        result.damaged = result.damaged || WithSections(m, book.sections).damaged();
        const std::string anchor = "meeting-" + std::to_string(i + 1);
        contents += "<li><a href=\"#" + anchor + "\">" + HtmlText(BookContentsLine(m)) + "</a></li>\n";
        body += "<section>\n" + BookMeetingHtml(m, book.sections, anchor) + "</section>\n";
        // Stopping returns before the page is put together, so `bytes` is empty, even when the
        // stop comes after the last meeting.
        if (progress && !progress(i + 1, book.records.size())) {
            result.cancelled = true;
            return result;
        }
    }
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\" />\n";
    out += "<meta name=\"generator\" content=\"Kestrix 4.0 Beta\" />\n";
    out += "<title>" + HtmlText(BookTitleText(book)) + "</title>\n";
    out += "<style>\n" + BookStyle() + "</style>\n</head>\n<body>\n";
    out += Tag("h1", "", HtmlText(BookTitleText(book)));
    out += Tag("p", "class=\"when\"", HtmlText(BookAboutText(book)));
    out += "<nav>\n<h2>Contents</h2>\n<ol class=\"contents\">\n" + contents + "</ol>\n</nav>\n";
    out += body + "</body>\n</html>\n";
    result.bytes = QByteArray::fromStdString(out);
    return result;
}

}  // namespace krx
