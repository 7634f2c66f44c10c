#include "document/exporthtml.h"

#include <functional>

namespace krx {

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

std::string Heading(std::string_view heading) { return "<h2>" + std::string(heading) + "</h2>\n"; }

// Where the pieces go: appended to one page, or handed to a reader that
// cuts the page between rows.
using Sink = std::function<void(HtmlPiece, std::string_view)>;

void List(const Sink& emit, std::string_view tag, const std::vector<std::string>& items, ListForm form) {
    if (items.empty()) return;
    if (form == ListForm::Rows) {
        const bool numbered = tag == "ol";
        emit(HtmlPiece::TableOpen, "<table class=\"list\">\n");
        std::string row;
        for (std::size_t i = 0; i < items.size(); ++i) {
            row = "<tr><td class=\"marker\">";
            row += numbered ? std::to_string(i + 1) + "." : std::string("\u2022");
            row += "</td><td>" + HtmlText(items[i]) + "</td></tr>\n";
            emit(HtmlPiece::Row, row);
        }
        emit(HtmlPiece::TableClose, "</table>\n");
        return;
    }
    std::string out = "<" + std::string(tag) + ">\n";
    for (const std::string& item : items) out += "<li>" + HtmlText(item) + "</li>\n";
    out += "</" + std::string(tag) + ">\n";
    emit(HtmlPiece::Text, out);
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

void ExportHtmlPieces(const MeetingExport& m, std::string_view iconSource, ListForm lists, const Sink& emit) {
    std::string text = "<h1>";
    if (!iconSource.empty())
        text += "<img src=\"" + HtmlText(iconSource) + "\" width=\"32\" height=\"45\" alt=\"\" />";
    text += HtmlText(m.title) + "</h1>\n";
    emit(HtmlPiece::Text, text);

    const std::vector<ExportDetail> details = ExportDetails(m);
    if (!details.empty()) {
        emit(HtmlPiece::TableOpen, "<table class=\"details\">\n");
        std::string row;
        for (const ExportDetail& d : details) {
            row.clear();
            Detail(row, d.label, *d.value);
            emit(HtmlPiece::Row, row);
        }
        emit(HtmlPiece::TableClose, "</table>\n");
    }

    emit(HtmlPiece::Text, Heading(kExportAttendees));
    List(emit, "ul", m.attendees, lists);
    text.clear();
    Empty(text, m.attendees.empty() && m.attendeesDamage.empty());
    Damage(text, m.attendeesDamage);
    text += Heading(kExportAgenda);
    emit(HtmlPiece::Text, text);
    if (!m.agenda.empty()) {
        emit(HtmlPiece::TableOpen, "<table class=\"agenda\">\n");
        std::string row;
        for (const ExportAgendaEntry& e : m.agenda) {
            row = "<tr><td class=\"time\">" + HtmlText(e.time) + "</td><td>" + HtmlText(e.text) + "</td></tr>\n";
            emit(HtmlPiece::Row, row);
        }
        emit(HtmlPiece::TableClose, "</table>\n");
    }
    text.clear();
    Empty(text, m.agenda.empty() && m.agendaDamage.empty());
    Damage(text, m.agendaDamage);
    text += Heading(kExportMinutes);
    emit(HtmlPiece::Text, text);
    List(emit, "ol", m.minutes, lists);
    text.clear();
    Empty(text, m.minutes.empty() && m.minutesDamage.empty());
    Damage(text, m.minutesDamage);
    text += Heading(kExportTodos);
    emit(HtmlPiece::Text, text);
    if (!m.todos.empty()) {
        emit(HtmlPiece::TableOpen, "<table class=\"todos\">\n");
        emit(HtmlPiece::TableHead, "<thead><tr><th>Priority</th><th>Status</th><th>Todo</th></tr></thead>\n<tbody>\n");
        std::string row;
        for (const ExportTodoEntry& t : m.todos) {
            row = "<tr><td class=\"word\">" + std::string(TodoPriorityWord(t.priority)) + "</td><td class=\"word\">";
            row += t.done ? "Done" : "Not Done";
            row += "</td><td>" + HtmlText(t.text) + "</td></tr>\n";
            emit(HtmlPiece::Row, row);
        }
        emit(HtmlPiece::TableClose, "</tbody>\n</table>\n");
    }
    text.clear();
    Empty(text, m.todos.empty() && m.todosDamage.empty());
    Damage(text, m.todosDamage);
    if (!text.empty()) emit(HtmlPiece::Text, text);
}

std::string ExportHtml(const MeetingExport& m, std::string_view iconSource, ListForm lists) {
    std::string out = ExportHtmlHead(m);
    ExportHtmlPieces(m, iconSource, lists, [&out](HtmlPiece, std::string_view piece) { out += piece; });
    out += kExportHtmlTail;
    return out;
}

}  // namespace krx
