/*
 * Turns a meeting into the text rows of its report and takes such rows apart again for display.
 * ReportRowBuilder walks through the stages from Head to Done, pulling entries from one
 * ReportItemFeed at a time, and Build can be called repeatedly because the stage and the feeds
 * keep their place between calls. Longer texts go through WrapIntoRows, which packs two lines into
 * a row. BuildReportRows runs the same builder once without a practical limit, so both ways give
 * the same rows. SplitReportRow undoes the marker and line break encoding.
 */
#include "document/reportrows.h"

#include <algorithm>
#include <utility>

#include "storage/textcodec.h"

namespace krx {
namespace {

// "Word", `blanks` blanks, a colon and a blank: the detail labels line up in
// the report's proportional font only roughly, and exactly as stored.
std::string Label(std::string_view word, std::size_t blanks) {
    std::string label(word);
    label.append(blanks, ' ');
    label += ": ";
    return label;
}

std::string Marked(std::string_view text) {
    std::string out(kItemMarker);
    out += text;
    return out;
}

std::string_view PriorityWord(std::int32_t priority) {
    switch (priority) {
    case High: return "High";
    case Medium: return "Medium";
    case Low: return "Low";
    default: return "";
    }
}

// Calling an empty std::function throws, so a formatter that was not supplied gives empty text
// instead.
std::string Format(const std::function<std::string(const OleDateTime&)>& formatter, const OleDateTime& date) {
    return formatter ? formatter(date) : std::string();
}

// Must run before the feed is moved away, since the damage state and its reason live in the feed.
template <class T>
void AddDamagedRow(const ReportItemFeed<T>& list, std::vector<ReportRow>& rows) {
    if (list.damaged()) rows.push_back({ReportDamagedRow, DamagedListText(list.error())});
}

}  // namespace

bool IsReportItemKind(std::int32_t kind) {
    return kind == ReportAttendeeRow || kind == ReportAgendaRow || kind == ReportMinuteRow || kind == ReportTodoRow ||
           kind == ReportNotesRow;
}

// A range test: the four heading kinds must stay consecutive, 6 to 9, with no other kind between
// them.
bool IsReportHeadingKind(std::int32_t kind) { return kind >= ReportAttendeesHeading && kind <= ReportTodosHeading; }

// Example: "a\r\nb\r\nc" gives the rows "a\r\nb" and "c". An empty source still gives a row if
// `rowText` holds something, and none if both are empty.
void WrapIntoRows(std::string_view source, std::string rowText, std::int32_t kind, std::vector<ReportRow>& rows) {
    // Counted in characters: a cut never falls inside one.
    const std::u32string text = DecodeUtf8(source);
    const std::u32string_view s(text);
    constexpr std::u32string_view kBreak = U"\r\n";
    constexpr std::size_t kMax = kReportLineLength;

    std::string& row = rowText;
    // Lines already in `row`, 0 or 1 whenever a new source line is begun; a row is handed over as
    // soon as it reaches 2.
    int lines = 0;
    std::size_t pos = 0;
    bool more = true;
    auto appendRow = [&] {
        rows.push_back({kind, std::move(row)});
        // A moved-from string has unspecified content, so it is cleared before the next row is
        // built in it.
        row.clear();
        lines = 0;
    };

    for (;;) {
        const std::size_t t = s.find(kBreak, pos);
        // A second line keeps the break in front of it, which then separates
        // it from the first line of the row.
        const std::size_t start = lines != 0 ? pos - kBreak.size() : pos;
        // Stepping back over the break is possible because `lines` is nonzero here only after an
        // earlier pass moved `pos` past one. The search itself starts at `pos`, so the kept break
        // is not found again.
        std::u32string_view segment;
        if (t == std::u32string_view::npos) {
            segment = s.substr(start);
            more = false;
        } else {
            segment = s.substr(start, t - start);
            pos = t + kBreak.size();
        }

        if (segment.size() <= kMax) {
            row += EncodeUtf8(segment);
            ++lines;
        } else {
            std::size_t i = 0;
            while (i < segment.size()) {
                std::u32string_view piece;
                if (segment.size() - i <= kMax) {
                    piece = segment.substr(i);
                    i += kMax;
                } else {
                    // More than kMax characters remain, so segment[i + kMax] below exists. Each
                    // branch advances `i` by at least one, even when the only blank is at the
                    // window's start, so the loop ends.
                    const std::u32string_view window = segment.substr(i, kMax);
                    const std::size_t blank = window.rfind(U' ');
                    if (segment[i + kMax] == U' ' || blank == std::u32string_view::npos) {
                        // A blank right after the window starts the next piece.
                        piece = window;
                        i += kMax;
                    } else {
                        piece = window.substr(0, blank);
                        i += blank + 1;
                    }
                }
                row += EncodeUtf8(piece);
                ++lines;
                // The break is added before it is known whether another piece follows. 120
                // characters without a blank give a row of 50 and 50, then one of 20 with a
                // trailing break. If another source line follows, it brings its own break too, and
                // SplitReportRow drops the surplus one.
                if (lines == 1) row += kLineBreak;
                if (lines == 2) appendRow();
            }
        }

        // Reached with 2 only from the short branch: the long one has already handed over its full
        // rows and reset the count.
        if (lines == 2) {
            appendRow();
            if (!more) return;
            continue;
        }
        if (more) continue;
        // Hands over a last row with a single line. An empty one is dropped, so a text whose final
        // break ends a full row leaves no blank row behind.
        if (!row.empty()) appendRow();
        return;
    }
}

std::string DamagedListText(const std::string& reason) {
    std::string text = "Damaged file: the rest of this list could not be read";
    if (!reason.empty()) text += " (" + reason + ")";
    return text;
}

// The feeds point into owned_, which must therefore be declared before them to be initialized
// first. Those pointers are also why a builder cannot be copied.
ReportRowBuilder::ReportRowBuilder(const MeetingRecord& record, ReportItems&& items, ReportFormatters format)
    : record_(record),
      owned_(std::move(items)),
      format_(std::move(format)),
      attendees_(&owned_.attendees),
      agenda_(&owned_.agenda),
      minutes_(&owned_.minutes),
      todos_(&owned_.todos) {}

ReportRowBuilder::ReportRowBuilder(const MeetingRecord& record, const ReportItems& items, ReportFormatters format)
    : record_(record),
      format_(std::move(format)),
      attendees_(&items.attendees),
      agenda_(&items.agenda),
      minutes_(&items.minutes),
      todos_(&items.todos) {}

ReportRowBuilder::ReportRowBuilder(const MeetingRecord& record, ReportSources&& sources, ReportFormatters format)
    : record_(record),
      format_(std::move(format)),
      attendees_(std::move(sources.attendees)),
      agenda_(std::move(sources.agenda)),
      minutes_(std::move(sources.minutes)),
      todos_(std::move(sources.todos)) {}

std::size_t ReportRowBuilder::itemsLeft() const {
    // Head counts as Attendees, whose stage value is 1, hence s - 1; Done leaves the sum at 0.
    // Passed stages must stay out of it: after three entries of an owned list that was then
    // emptied, left() would compute 0 - 3 and wrap around.
    const std::size_t counts[] = {attendees_.left(), agenda_.left(), minutes_.left(), todos_.left()};
    std::size_t left = 0;
    for (int s = std::max(static_cast<int>(stage_), static_cast<int>(Stage::Attendees));
         s <= static_cast<int>(Stage::Todos); ++s)
        left += counts[s - 1];
    return left;
}

bool ReportRowBuilder::Build(std::vector<ReportRow>& rows, std::size_t budget) {
    // One list's items, as many as the budget allows; true when the list is
    // finished (its damaged row added, the next heading too). A finished
    // list goes at once, with the bytes or entries it came from: a big
    // meeting's lists and rows are not all held at once.
    auto step = [&]<class T>(ReportItemFeed<T>& list, ItemList<T>& owned, auto addItem, ReportRow nextHeading) {
        // Opening here, not in the constructor, delays reading a file until its stage is reached
        // with budget left.
        list.open();
        while (budget > 0 && !list.finished()) {
            const T* item = list.Next();
            if (!item) break;
            addItem(*item);
            --budget;
        }
        // Checked even when the budget has just run out, so the next heading comes in the same
        // call as the list's last entry. An empty list costs no budget.
        if (!list.finished()) return false;
        AddDamagedRow(list, rows);
        if (nextHeading.kind != ReportDetailRow) rows.push_back(std::move(nextHeading));
        // Moved out and destroyed: assigning an empty feed over it would
        // keep the file's bytes, as a string keeps its room when a short
        // one is moved into it.
        { const ReportItemFeed<T> finished = std::move(list); }
        owned = {};
        return true;
    };
    while (budget > 0 && stage_ != Stage::Done) {
        switch (stage_) {
        case Stage::Head: {
            const MeetingRecord& record = record_;
            rows.push_back({ReportDetailRow, ShownUtf8(record.title)});
            rows.push_back({ReportDetailRow, Label("Meeting Id", 14) + ShownUtf8(record.reference)});
            rows.push_back({ReportDetailRow, Label("Date", 22) + Format(format_.shortDate, record.date) + "    " +
                                                 Format(format_.shortTime, record.date)});
            rows.push_back({ReportDetailRow, Label("Venue", 19) + ShownUtf8(record.venue)});
            rows.push_back({ReportDetailRow, Label("Presided By", 11) + ShownUtf8(record.presidedBy)});
            // The marker goes in as `rowText` and does not count, but the label's 27 characters
            // do, leaving 23 for notes on the first line. A longer first word moves to the second
            // line, as the last blank is then the one after the colon.
            WrapIntoRows(Label("Notes", 20) + ShownUtf8(record.notes), std::string(kItemMarker), ReportNotesRow, rows);
            rows.push_back({ReportAttendeesHeading, "Attendees"});
            // The whole head costs one, however many rows the notes take. With a budget of 3, the
            // first call gives the head and two attendees.
            --budget;
            stage_ = Stage::Attendees;
            break;
        }
        case Stage::Attendees:
            // A name is one row, however long.
            if (step(attendees_, owned_.attendees,
                     [&](const std::string& name) { rows.push_back({ReportAttendeeRow, Marked(ShownUtf8(name))}); },
                     {ReportAgendaHeading, "Agenda"}))
                stage_ = Stage::Agenda;
            break;
        case Stage::Agenda:
            if (step(agenda_, owned_.agenda,
                     [&](const AgendaItem& item) {
                         // The break after the time makes it the row's first line, so the item's
                         // text begins on the second.
                         std::string source = Marked(Format(format_.shortTime, item.time));
                         source += kLineBreak;
                         source += ShownUtf8(item.text);
                         WrapIntoRows(source, {}, ReportAgendaRow, rows);
                     },
                     {ReportMinutesHeading, "Minutes"}))
                stage_ = Stage::Minutes;
            break;
        case Stage::Minutes:
            if (step(minutes_, owned_.minutes,
                     [&](const std::string& minute) {
                         // Here the marker is part of the source and counts: the first line holds
                         // at most 45 characters of the minute.
                         WrapIntoRows(Marked(ShownUtf8(minute)), {}, ReportMinuteRow, rows);
                     },
                     {ReportTodosHeading, "Todos"}))
                stage_ = Stage::Todos;
            break;
        case Stage::Todos:
            if (step(todos_, owned_.todos,
                     [&](const TodoItem& todo) {
                         std::string prefix = Marked(PriorityWord(todo.priority));
                         prefix += todo.done != 0 ? " Done " : " Not Done ";
                         WrapIntoRows(ShownUtf8(todo.text), std::move(prefix), ReportTodoRow, rows);
                     },
                     {}))
                stage_ = Stage::Done;
            break;
        case Stage::Done: break;
        }
    }
    return stage_ == Stage::Done;
}

std::vector<ReportRow> BuildReportRows(const MeetingRecord& record, const ReportItems& items,
                                       const ReportFormatters& format) {
    std::vector<ReportRow> rows;
    // An estimate only: attendees take one row each, while a long text can take more than the two
    // assumed for it.
    rows.reserve(16 + items.attendees.items.size() + 2 * (items.agenda.items.size() + items.minutes.items.size() +
                                                          items.todos.items.size()));
    ReportRowBuilder builder(record, items, format);
    // The largest size_t as budget, so that one call reaches Done.
    builder.Build(rows, static_cast<std::size_t>(-1));
    return rows;
}

ReportRowLines SplitReportRow(std::string_view text) {
    ReportRowLines lines;
    // Only a leading marker marks an item: the same five characters inside a
    // user's text are that text.
    if (text.starts_with(kItemMarker)) {
        lines.marked = true;
        text.remove_prefix(kItemMarker.size());
    }
    std::size_t at = text.find(kLineBreak);
    if (at == std::string_view::npos) {
        lines.first = std::string(text);
        return lines;
    }
    lines.twoLines = true;
    lines.first = std::string(text.substr(0, at));
    text.remove_prefix(at + kLineBreak.size());
    // Later breaks vanish without a blank in their place: "@#$%&9:30\r\nab\r\ncd" gives "9:30" and
    // "abcd". A row that merely ends in a break has twoLines set and an empty second line.
    while ((at = text.find(kLineBreak)) != std::string_view::npos) {
        lines.second.append(text.substr(0, at));
        text.remove_prefix(at + kLineBreak.size());
    }
    lines.second.append(text);
    return lines;
}

}  // namespace krx
