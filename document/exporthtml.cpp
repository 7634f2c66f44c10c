/*
 * Builds a meeting's page as markup appended to one string, and can report where the parts of its
 * body lie in that string. ExportHtml joins the head, the body from ExportHtmlPieces and the fixed
 * tail, while a caller that lays the page out in stretches can ask for head and body itself.
 * PieceWriter holds the shared state: the string and the offset where the current piece began.
 * Helpers that only append leave their text to whichever piece is ended next, so the order of
 * appending and ending decides what a piece holds.
 */
#include "document/exporthtml.h"

namespace krx {

// Works byte by byte, which leaves UTF-8 sequences whole because none of their bytes equals an
// ASCII character. Text that already looks like a reference is escaped again, so it shows as it
// was typed. Both quotes are replaced, so the result also fits inside a quoted attribute, as the
// picture's src needs.
std::string HtmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\n': out += "<br />"; break;
        default: out += c; break;
        }
    }
    return out;
}

namespace {

// Both the browser and the PDF writer's HTML reader understand these.
constexpr std::string_view kStyle =
    "body { font-family: 'DejaVu Sans', 'Liberation Sans', Arial, sans-serif; font-size: 10pt; color: #000;"
    " background: #fff; margin: 2em; }\n"
    "h1 { font-size: 16pt; margin: 0 0 12pt 0; }\n"
    "h1 img { vertical-align: middle; margin-right: 8pt; }\n"
    "h2 { font-size: 13pt; margin: 16pt 0 4pt 0; padding-bottom: 2pt; border-bottom: 1px solid #999; }\n"
    "table { border-collapse: collapse; }\n"
    "th, td { text-align: left; vertical-align: top; padding-top: 1pt; padding-bottom: 1pt; padding-left: 0;"
    " padding-right: 12pt; }\n"
    "table.details th { font-weight: bold; white-space: nowrap; }\n"
    "td.time { font-weight: bold; white-space: nowrap; }\n"
    "td.word { white-space: nowrap; }\n"
    "table.todos th { border-bottom: 1px solid #999; }\n"
    "p.empty { color: #666; font-style: italic; }\n"
    "p.damaged { color: #a00000; font-weight: bold; }\n"
    "ul, ol { margin-top: 0; }\n"
    "td.marker { text-align: right; white-space: nowrap; }\n";

void Empty(std::string& out, bool none) {
    if (none) out += "<p class=\"empty\">None</p>\n";
}

void Damage(std::string& out, const std::string& damage) {
    if (!damage.empty()) out += "<p class=\"damaged\">" + HtmlText(damage) + "</p>\n";
}

// The heading goes in unescaped, so it must already be valid markup; the calls here pass the
// kExport constants.
void Heading(std::string& out, std::string_view heading) {
    out += "<h2>";
    out += heading;
    out += "</h2>\n";
}

// The page's body written into `out` as it grows, with each piece's place
// in it told to `mark` (when there is one) as soon as it is written.
class PieceWriter {
public:
    PieceWriter(std::string& text, const HtmlPieceMark& mark) : out(text), mark_(mark) {}
    // Ends the piece begun where the one before ended.
    void end(HtmlPiece kind) {
        // Offsets count from the start of the whole string and the second is one past the last
        // byte, so pieces follow each other without gap or overlap.
        if (mark_) mark_(kind, start_, out.size());
        start_ = out.size();
    }
    std::string& out;

private:
    const HtmlPieceMark& mark_;
    // Reads `out`, so `out` must stay declared before it: members are initialised in declaration
    // order. Text the caller already had in the string stays outside the first piece.
    std::size_t start_ = out.size();
};

// `tag` must be ul or ol. In the Rows form the text before the table must already have been ended
// as its own piece, or it would be counted into TableOpen.
void List(PieceWriter& w, std::string_view tag, const std::vector<std::string>& items, ListForm form) {
    if (items.empty()) return;
    std::string& out = w.out;
    if (form == ListForm::Rows) {
        const bool numbered = tag == "ol";
        out += "<table class=\"list\">\n";
        w.end(HtmlPiece::TableOpen);
        for (std::size_t i = 0; i < items.size(); ++i) {
            out += "<tr><td class=\"marker\">";
            out += numbered ? std::to_string(i + 1) + "." : std::string("\u2022");
            out += "</td><td>" + HtmlText(items[i]) + "</td></tr>\n";
            w.end(HtmlPiece::Row);
        }
        out += "</table>\n";
        w.end(HtmlPiece::TableClose);
        return;
    }
    // This form ends no piece: the list stays part of the running text, which is closed after the
    // next heading.
    out += "<" + std::string(tag) + ">\n";
    for (const std::string& item : items) out += "<li>" + HtmlText(item) + "</li>\n";
    out += "</" + std::string(tag) + ">\n";
}

void Detail(std::string& out, std::string_view label, const std::string& value) {
    out += "<tr><th scope=\"row\">";
    out += label;
    out += "</th><td>" + HtmlText(value) + "</td></tr>\n";
}

}  // namespace

std::string ExportHtmlHead(const MeetingExport& m) {
    std::string out;
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\" />\n";
    out += "<meta name=\"generator\" content=\"Kestrix 4.0 Beta\" />\n";
    // A line break has no place in a title: a browser shows the <br /> as text.
    const std::string title = OneLineTitle(m.title);
    out += "<title>" + HtmlText(title.empty() ? "Meeting" : title) + "</title>\n";
    out += "<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
    return out;
}

void ExportHtmlPieces(const MeetingExport& m, std::string_view iconSource, ListForm lists, std::string& out,
                      const HtmlPieceMark& mark) {
    PieceWriter w(out, mark);
    out += "<h1>";
    if (!iconSource.empty())
        out += "<img src=\"" + HtmlText(iconSource) + "\" width=\"32\" height=\"45\" alt=\"\" />";
    // Unlike the page's title element, the heading keeps the title's line breaks.
    out += HtmlText(m.title) + "</h1>\n";

    const std::vector<ExportDetail> details = ExportDetails(m);
    if (!details.empty()) {
        // Without details the title runs on into the attendees heading as one Text piece; with
        // them it has to end before the table opens.
        w.end(HtmlPiece::Text);
        out += "<table class=\"details\">\n";
        w.end(HtmlPiece::TableOpen);
        for (const ExportDetail& d : details) {
            Detail(out, d.label, *d.value);
            w.end(HtmlPiece::Row);
        }
        out += "</table>\n";
        w.end(HtmlPiece::TableClose);
    }

    Heading(out, kExportAttendees);
    w.end(HtmlPiece::Text);
    List(w, "ul", m.attendees, lists);
    // A damage text takes the place of None: an empty list is called None only when no damage is
    // recorded for it.
    Empty(out, m.attendees.empty() && m.attendeesDamage.empty());
    Damage(out, m.attendeesDamage);

    Heading(out, kExportAgenda);
    w.end(HtmlPiece::Text);
    if (!m.agenda.empty()) {
        out += "<table class=\"agenda\">\n";
        w.end(HtmlPiece::TableOpen);
        for (const ExportAgendaEntry& e : m.agenda) {
            out += "<tr><td class=\"time\">" + HtmlText(e.time) + "</td><td>" + HtmlText(e.text) + "</td></tr>\n";
            w.end(HtmlPiece::Row);
        }
        out += "</table>\n";
        w.end(HtmlPiece::TableClose);
    }
    Empty(out, m.agenda.empty() && m.agendaDamage.empty());
    Damage(out, m.agendaDamage);

    Heading(out, kExportMinutes);
    w.end(HtmlPiece::Text);
    List(w, "ol", m.minutes, lists);
    Empty(out, m.minutes.empty() && m.minutesDamage.empty());
    Damage(out, m.minutesDamage);

    Heading(out, kExportTodos);
    w.end(HtmlPiece::Text);
    if (!m.todos.empty()) {
        out += "<table class=\"todos\">\n";
        w.end(HtmlPiece::TableOpen);
        // The tbody opening belongs to the head piece and its closing to TableClose, so a table
        // rebuilt from some of the rows needs both pieces to stay well formed.
        out += "<thead><tr><th>Priority</th><th>Status</th><th>Todo</th></tr></thead>\n<tbody>\n";
        w.end(HtmlPiece::TableHead);
        for (const ExportTodoEntry& t : m.todos) {
            out += "<tr><td class=\"word\">" + std::string(TodoPriorityWord(t.priority)) + "</td><td class=\"word\">";
            out += t.done ? "Done" : "Not Done";
            out += "</td><td>" + HtmlText(t.text) + "</td></tr>\n";
            w.end(HtmlPiece::Row);
        }
        out += "</tbody>\n</table>\n";
        w.end(HtmlPiece::TableClose);
    }
    Empty(out, m.todos.empty() && m.todosDamage.empty());
    Damage(out, m.todosDamage);
    w.end(HtmlPiece::Text);
}

std::string ExportHtml(const MeetingExport& m, std::string_view iconSource, ListForm lists) {
    std::string out = ExportHtmlHead(m);
    ExportHtmlPieces(m, iconSource, lists, out, {});
    out += kExportHtmlTail;
    return out;
}

}  // namespace krx
