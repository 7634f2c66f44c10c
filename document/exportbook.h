#pragma once
// A minutes book: the meetings of a span of days as one document (PDF, HTML,
// Markdown or iCalendar), in date order, with a choice of the sections each
// meeting shows. Meetings are read one at a time as the book is written, so
// that a book of a thousand meetings never holds them all at once. Needs
// QtGui (a QGuiApplication for the PDF), no widgets.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/exportdocument.h"

namespace krx {

class MeetingStore;

// What each meeting of the book shows. The heading (title and date) is always there.
enum BookSection : unsigned {
    kBookDetails = 1u << 0,  // Meeting Id, Venue, Presided By
    kBookNotes = 1u << 1,
    kBookAttendees = 1u << 2,
    kBookAgenda = 1u << 3,
    kBookMinutes = 1u << 4,
    kBookTodos = 1u << 5,
};
inline constexpr unsigned kAllBookSections = (1u << 6) - 1;

// The sections in order with their command-line words ("details", "notes",
// "attendees", "agenda", "minutes", "todos").
struct BookSectionName {
    BookSection section;
    const char* word;
};
const std::vector<BookSectionName>& BookSectionNames();
// "details,todos" as a set; nothing for an unknown or empty word.
std::optional<unsigned> BookSectionsFromWords(const QString& words);

enum class BookFormat { Pdf, Html, Markdown, ICalendar };
// "pdf", "html", "md", "ics": the file extension and the tool's --format word.
QString BookFormatWord(BookFormat format);
std::optional<BookFormat> BookFormatFromWord(const QString& word);

struct MinutesBook {
    std::string rangeText;  // the days it covers, for the title ("1/1/2004 to 1/31/2004")
    std::string madeText;   // when it was made, for the title page
    unsigned sections = kAllBookSections;
    bool pdfA = false;      // PDF/A-1b, for archives
    std::time_t now = 0;    // the iCalendar file's stamp
    // The meetings in date order; `load` reads one with its item lists.
    std::vector<MeetingRecord> records;
    std::function<MeetingExport(const MeetingRecord&)> load;
};

// The meetings of `store` whose day lies from `from` to `to` (both whole
// days, inclusive), earliest first (ties in the map's order), read from
// `store` as the book is written (it must outlive the book).
MinutesBook BookOfDays(const MeetingStore& store, const DateParts& from, const DateParts& to,
                       const ReportFormatters& format);
// The meetings of `ids` that `store` holds (the results of a search, say),
// earliest first, read as BookOfDays reads them; the caller names them in
// `rangeText`.
MinutesBook BookOfMeetings(const MeetingStore& store, const std::vector<MeetingId>& ids,
                           const ReportFormatters& format);

// Told after each meeting is written (and during a PDF's first pass, which
// counts as the first half); false stops the export.
using BookProgress = ExportProgress;

struct BookOutput {
    QByteArray bytes;
    bool cancelled = false;
    bool damaged = false;  // an item file broke off: the book says so where it happened
};

BookOutput ExportBook(const MinutesBook& book, BookFormat format, const BookProgress& progress = {});

// The meeting with the sections not in `sections` emptied, for the formats
// that write every field they are given.
MeetingExport WithSections(MeetingExport meeting, unsigned sections);

// The formats one by one (ExportBook dispatches to them).
BookOutput ExportBookPdf(const MinutesBook& book, const BookProgress& progress);
BookOutput ExportBookHtml(const MinutesBook& book, const BookProgress& progress);
BookOutput ExportBookMarkdown(const MinutesBook& book, const BookProgress& progress);
BookOutput ExportBookICalendar(const MinutesBook& book, const BookProgress& progress);

// One meeting's part of the book as HTML (a heading, then the chosen
// sections as paragraphs and lists; no tables, so that the PDF can keep each
// entry on one page). `anchor` is the heading's id; none when empty.
std::string BookMeetingHtml(const MeetingExport& meeting, unsigned sections, const std::string& anchor);
// "Minutes, <range>"; "<n> meetings, made <when>"; a contents entry,
// "<date and time> — <title on one line>".
std::string BookTitleText(const MinutesBook& book);
std::string BookAboutText(const MinutesBook& book);
std::string BookContentsLine(const MeetingExport& meeting);
// The styles of the book's HTML, shared by the PDF's rich-text reader.
std::string BookStyle();

// `text` with every character a Markdown reader could take as markup made
// literal; line breaks become hard line breaks indented by `indent`.
std::string MarkdownText(std::string_view text, std::string_view indent = "");

}  // namespace krx
