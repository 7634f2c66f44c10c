#pragma once
// The meeting report as rows of text, without a window: which rows a meeting
// gives and in which order, and how long texts are cut into lines. The report
// control draws these rows; kestrix-tool prints them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/itemfiles.h"
#include "storage/meeting.h"
#include "storage/oledate.h"

namespace krx {

// What a row is; the drawing picks fonts, pictures and margins by it.
enum ReportRowKind : std::int32_t {
    ReportDetailRow = 0,  // row 0 (the title) and the details in rows 1 to 4
    ReportAttendeeRow = 1,
    ReportAgendaRow = 2,
    ReportMinuteRow = 3,
    ReportTodoRow = 4,
    ReportAttendeesHeading = 6,
    ReportAgendaHeading = 7,
    ReportMinutesHeading = 8,
    ReportTodosHeading = 9,
    ReportNotesRow = 10,
    // An item file broke off: the entries above it are not the whole section.
    ReportDamagedRow = 11,
};

bool IsReportItemKind(std::int32_t kind);     // attendee, agenda, minute, todo, notes
bool IsReportHeadingKind(std::int32_t kind);  // the four section headings

// Begins the first row of each item and of the notes, so that the drawing
// knows where an item starts; never shown.
inline constexpr std::string_view kItemMarker = "@#$%&";
// Separates the two lines of a row.
inline constexpr std::string_view kLineBreak = "\r\n";
// Longest line, in characters, that a long text is cut into.
inline constexpr std::size_t kReportLineLength = 50;

struct ReportRow {
    std::int32_t kind = ReportDetailRow;
    std::string text;  // UTF-8: one line, or two separated by "\r\n"
    bool operator==(const ReportRow&) const = default;
};

// Cuts `source` (UTF-8) at its line breaks and into lines of at most 50
// characters, packs the lines two to a row and appends the rows, of `kind`,
// to `rows`. `rowText` is what the first row starts with (a prefix that does
// not count toward the 50 characters). A line longer than 50 characters is
// cut after its last blank within them (the blank is dropped) unless a blank
// follows them directly; a line without blanks is cut hard.
void WrapIntoRows(std::string_view source, std::string rowText, std::int32_t kind, std::vector<ReportRow>& rows);

// The program's short date and short time texts (UTF-8), handed in so that
// the rows can be built without a locale of their own.
struct ReportFormatters {
    std::function<std::string(const OleDateTime&)> shortDate;
    std::function<std::string(const OleDateTime&)> shortTime;
};

// The four item lists of the meeting, as read from its files.
struct ReportItems {
    ItemList<std::string> attendees;
    ItemList<AgendaItem> agenda;
    ItemList<std::string> minutes;
    ItemList<TodoItem> todos;
};

// How to open each of the four lists' files, opened when their rows are
// due and decoded as the rows need them: a meeting with tens of thousands
// of entries shows its first rows having read one file and decoded only
// those entries, and holds one list's bytes at a time.
struct ReportSources {
    std::function<ItemReader<std::string>()> attendees;
    std::function<ItemReader<AgendaItem>()> agenda;
    std::function<ItemReader<std::string>()> minutes;
    std::function<ItemReader<TodoItem>()> todos;
};

// One list's entries in order for the row builder, from a list already read
// or from a reader that decodes them one at a time.
template <class T>
class ReportItemFeed {
public:
    ReportItemFeed() = default;
    explicit ReportItemFeed(const ItemList<T>* list) : list_(list) {}
    explicit ReportItemFeed(std::function<ItemReader<T>()> opener) : opener_(std::move(opener)) {}
    // Reads the list's file, if it comes from one and is not read yet.
    void open() {
        if (!opener_) return;
        reader_ = opener_();
        opener_ = nullptr;
    }
    // The next entry, valid until the next call; null once the list is over
    // (or not opened).
    const T* Next() {
        if (list_) return next_ < list_->items.size() ? &list_->items[next_++] : nullptr;
        return reader_.Next(current_) ? &current_ : nullptr;
    }
    bool finished() const { return list_ ? next_ >= list_->items.size() : reader_.atEnd(); }
    // Entries still to come, as far as known: none for a file not yet read.
    std::size_t left() const { return list_ ? list_->items.size() - next_ : reader_.leftHint(); }
    bool damaged() const { return list_ ? list_->damaged : reader_.damaged(); }
    std::string error() const { return list_ ? list_->error : reader_.error(); }

private:
    const ItemList<T>* list_ = nullptr;
    std::size_t next_ = 0;
    std::function<ItemReader<T>()> opener_;
    ItemReader<T> reader_;
    T current_{};
};

// The report of `record`: the title, four detail rows, the notes, then the
// attendees, agenda, minutes and todos, each under its heading. A damaged
// list shows what was read before the break and then a damaged row. Stored
// text is shown as UTF-8 (older single-byte text is converted).
std::vector<ReportRow> BuildReportRows(const MeetingRecord& record, const ReportItems& items,
                                       const ReportFormatters& format);

// The same rows, built a part at a time, so that a meeting with tens of
// thousands of items can show its first rows before the rest are made. Each
// step appends the rows of at most `items` more items (the title, details and
// notes count as one); the rows come out exactly as BuildReportRows makes them.
class ReportRowBuilder {
public:
    // Keeps the lists until the last row is built.
    ReportRowBuilder(const MeetingRecord& record, ReportItems&& items, ReportFormatters format);
    // Reads `items`, which must outlive the builder.
    ReportRowBuilder(const MeetingRecord& record, const ReportItems& items, ReportFormatters format);
    // Reads each list's file when its rows are due, decodes its entries as
    // their rows are built, and lets its bytes go once they are made.
    ReportRowBuilder(const MeetingRecord& record, ReportSources&& sources, ReportFormatters format);
    ReportRowBuilder(const ReportRowBuilder&) = delete;
    ReportRowBuilder& operator=(const ReportRowBuilder&) = delete;
    // Appends to `rows`; true once every row is there.
    bool Build(std::vector<ReportRow>& rows, std::size_t items);
    bool done() const { return stage_ == Stage::Done; }
    // Rows still to come, roughly: for reserving and for a scroll range.
    std::size_t itemsLeft() const;

private:
    enum class Stage { Head, Attendees, Agenda, Minutes, Todos, Done };
    MeetingRecord record_;
    ReportItems owned_;
    ReportFormatters format_;
    Stage stage_ = Stage::Head;
    ReportItemFeed<std::string> attendees_;
    ReportItemFeed<AgendaItem> agenda_;
    ReportItemFeed<std::string> minutes_;
    ReportItemFeed<TodoItem> todos_;
};

// The text of the damaged row for a list that broke off for `reason`.
std::string DamagedListText(const std::string& reason);

// A row's text as the report shows it.
struct ReportRowLines {
    bool marked = false;   // the row starts an item (its text began with the marker)
    bool twoLines = false; // the text holds a line break
    std::string first;     // up to the first line break, without the marker
    std::string second;    // after the first line break, with further breaks removed
};
ReportRowLines SplitReportRow(std::string_view text);

}  // namespace krx
