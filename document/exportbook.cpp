/*
 * Builds a book as a sorted list of light records plus a `load` callback, and turns it into bytes
 * in the chosen format. BookOfDays and BookOfMeetings differ only in how they pick records; both
 * hand over to FinishBook, which sorts them and sets `load`. An exporter then calls `load` for one
 * record at a time, so item lists are read during the export and not when the book is built.
 * ExportBook picks the exporter, of which the iCalendar one is here: it merges the components of
 * many one-meeting calendars into one.
 */
#include "document/exportbook.h"

#include <QStringList>

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "document/exportical.h"
#include "storage/meetingstore.h"

namespace krx {

// Built on the first call and kept for the program's life, so the reference stays valid and
// iterators from separate calls belong to the same vector.
const std::vector<BookSectionName>& BookSectionNames() {
    static const std::vector<BookSectionName> names = {
        {kBookDetails, "details"}, {kBookNotes, "notes"},     {kBookAttendees, "attendees"},
        {kBookAgenda, "agenda"},   {kBookMinutes, "minutes"}, {kBookTodos, "todos"},
    };
    return names;
}

std::optional<unsigned> BookSectionsFromWords(const QString& words) {
    unsigned sections = 0;
    for (const QString& word : words.split(QLatin1Char(','))) {
        const auto named = std::find_if(BookSectionNames().begin(), BookSectionNames().end(),
                                        [&](const BookSectionName& n) { return word.trimmed() == QLatin1String(n.word); });
        if (named == BookSectionNames().end()) return std::nullopt;
        sections |= named->section;
    }
    return sections;
}

QString BookFormatWord(BookFormat format) {
    switch (format) {
    case BookFormat::Pdf: return QStringLiteral("pdf");
    case BookFormat::Html: return QStringLiteral("html");
    case BookFormat::Markdown: return QStringLiteral("md");
    case BookFormat::ICalendar: return QStringLiteral("ics");
    }
    return QString();
}

// Tries each format through BookFormatWord, so the words are spelled in one place only. A new
// format must join this list as well as that switch. The match is exact: "PDF" gives nothing.
std::optional<BookFormat> BookFormatFromWord(const QString& word) {
    for (BookFormat f : {BookFormat::Pdf, BookFormat::Html, BookFormat::Markdown, BookFormat::ICalendar})
        if (word == BookFormatWord(f)) return f;
    return std::nullopt;
}

namespace {

// The records in date order (ties keep their order), each read with its
// items from `store` as the book is written.
void FinishBook(MinutesBook& book, const MeetingStore& store, const ReportFormatters& format) {
    std::stable_sort(book.records.begin(), book.records.end(),
                     [](const MeetingRecord& a, const MeetingRecord& b) { return a.date.compare(b.date) < 0; });
    // `store` is captured by reference and `format` by copy. Each call reads the four item lists
    // afresh, so a second call for the same record repeats the reads.
    book.load = [&store, format](const MeetingRecord& r) {
        const ReportItems items{store.ReadAttendees(r.id), store.ReadAgenda(r.id), store.ReadMinutes(r.id),
                                store.ReadTodos(r.id)};
        return BuildMeetingExport(r, items, format);
    };
}

}  // namespace

MinutesBook BookOfDays(const MeetingStore& store, const DateParts& from, const DateParts& to,
                       const ReportFormatters& format) {
    const OleDateTime first = OleDateTime::FromParts(from.year, from.month, from.day);
    // The exclusive end is the start of the day after `to`. For 1/1 to 1/31 it is 2/1 at midnight,
    // which keeps a meeting at 23:59 on 1/31. With `from` later than `to`, no record passes both
    // tests and the book is empty.
    const OleDateTime end = OleDateTime::FromParts(to.year, to.month, to.day).addDays(1);
    MinutesBook book;
    book.rangeText = format.shortDate(first) + " to " + format.shortDate(OleDateTime::FromParts(to.year, to.month, to.day));
    store.map().forEach([&](std::string_view, const MeetingRecord& r) {
        // Validity is tested first, so records without a valid date never reach the comparisons
        // and stay out of the book.
        if (r.date.isValid() && r.date.compare(first) >= 0 && r.date.compare(end) < 0) book.records.push_back(r);
    });
    FinishBook(book, store, format);
    return book;
}

MinutesBook BookOfMeetings(const MeetingStore& store, const std::vector<MeetingId>& ids,
                           const ReportFormatters& format) {
    MinutesBook book;
    // Ids whose lookup gives a blank record are skipped. Unlike BookOfDays this doesn't test the
    // date, and an id listed twice puts its meeting in the book twice.
    for (const MeetingId& id : ids)
        if (MeetingRecord r = store.Lookup(id); !r.isBlank()) book.records.push_back(std::move(r));
    FinishBook(book, store, format);
    return book;
}

// Works on its own copy. Each list is emptied together with its damage text, so a broken list in a
// section the book doesn't show isn't reported as damage. Title and date stay whatever the set is.
MeetingExport WithSections(MeetingExport m, unsigned sections) {
    if (!(sections & kBookDetails)) m.reference.clear(), m.venue.clear(), m.presidedBy.clear();
    if (!(sections & kBookNotes)) m.notes.clear();
    if (!(sections & kBookAttendees)) m.attendees.clear(), m.attendeesDamage.clear();
    if (!(sections & kBookAgenda)) m.agenda.clear(), m.agendaDamage.clear();
    if (!(sections & kBookMinutes)) m.minutes.clear(), m.minutesDamage.clear();
    if (!(sections & kBookTodos)) m.todos.clear(), m.todosDamage.clear();
    return m;
}

BookOutput ExportBook(const MinutesBook& book, BookFormat format, const BookProgress& progress) {
    switch (format) {
    case BookFormat::Pdf: return ExportBookPdf(book, progress);
    case BookFormat::Html: return ExportBookHtml(book, progress);
    case BookFormat::Markdown: return ExportBookMarkdown(book, progress);
    case BookFormat::ICalendar: return ExportBookICalendar(book, progress);
    }
    // Reached only for a value outside the enum; the output is then empty, with neither flag set.
    return {};
}

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// The meeting's event and tasks, as the one-meeting export writes them,
// moved into `calendar`.
void AddMeetingComponents(icalcomponent* calendar, const MeetingExport& meeting, std::time_t now) {
    const std::string one = ExportICalendar(meeting, now);
    if (one.empty()) return;
    // The one-meeting text is parsed back into a component tree, which `parsed` owns. When the
    // text is empty or can't be parsed, `calendar` stays as it was.
    Component parsed(icalparser_parse_string(one.c_str()));
    if (!parsed) return;
    // The children are collected before any is moved, because removing one while libical's
    // iterator stands on it would upset the walk.
    std::vector<icalcomponent*> parts;
    for (icalcomponent* c = icalcomponent_get_first_component(parsed.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(parsed.get(), ICAL_ANY_COMPONENT))
        parts.push_back(c);
    for (icalcomponent* c : parts) {
        // Detach first, then attach: a component has one parent, and that parent frees it. After
        // the move `calendar` owns the component, and `parsed` frees only what is left of its own
        // tree.
        icalcomponent_remove_component(parsed.get(), c);
        icalcomponent_add_component(calendar, c);
    }
}

}  // namespace

BookOutput ExportBookICalendar(const MinutesBook& book, const BookProgress& progress) {
    BookOutput out;
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Halcyra//Kestrix 4.0 Beta//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    for (std::size_t i = 0; i < book.records.size(); ++i) {
        const MeetingExport meeting = WithSections(book.load(book.records[i]), book.sections);
        out.damaged = out.damaged || meeting.damaged();
        AddMeetingComponents(calendar.get(), meeting, book.now);
        // Progress runs from 1 to n, after the meeting is merged. On a stop `bytes` stays empty,
        // so no partial calendar is handed out, but damage found so far stays flagged.
        if (progress && !progress(i + 1, book.records.size())) {
            out.cancelled = true;
            return out;
        }
    }
    // The `_r` variant returns memory that the caller owns. QByteArray copies it, so it can be
    // freed straight after.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    out.bytes = QByteArray(text ? text : "");
    std::free(text);
    return out;
}

}  // namespace krx
