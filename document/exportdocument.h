#pragma once
// One meeting as a document to hand to other programs: every text of the
// record and of its four item lists, cleaned for writing into other file
// formats. Plain C++ over the storage layer, shared by the program's Export
// Meeting entry and kestrix-tool.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/reportrows.h"
#include "storage/meeting.h"

namespace krx {

// Told how far a long export has come, in steps; false stops it.
using ExportProgress = std::function<bool(std::size_t done, std::size_t total)>;

struct ExportAgendaEntry {
    std::string time;  // the short time text
    std::string text;
    std::optional<DateParts> at;  // the stored date and time, when valid
};

struct ExportTodoEntry {
    std::int32_t priority = High;  // as stored; only 0, 1 and 2 have a word
    bool done = false;
    std::string text;
};

// All texts are UTF-8 (older single-byte text converted) with line breaks as
// "\n" and no other control characters than tabs.
struct MeetingExport {
    MeetingId id;
    std::string title;
    std::string reference;
    std::string dateText;  // the short date and time, as the report shows them
    std::optional<DateParts> start;  // the stored wall-clock date and time, when valid
    std::string venue;
    std::string presidedBy;
    std::string notes;
    std::int32_t iconIndex = 0;

    std::vector<std::string> attendees;
    std::vector<ExportAgendaEntry> agenda;
    std::vector<std::string> minutes;
    std::vector<ExportTodoEntry> todos;
    // Why a list is incomplete (its file broke off); empty when whole.
    std::string attendeesDamage, agendaDamage, minutesDamage, todosDamage;

    bool damaged() const {
        return !attendeesDamage.empty() || !agendaDamage.empty() || !minutesDamage.empty() || !todosDamage.empty();
    }
};

// Section headings and detail labels, shared by every format.
inline constexpr std::string_view kExportAttendees = "Attendees";
inline constexpr std::string_view kExportAgenda = "Agenda";
inline constexpr std::string_view kExportMinutes = "Minutes";
inline constexpr std::string_view kExportTodos = "Todos";

// The detail rows every format shows, in order, leaving out those with
// nothing in them.
struct ExportDetail {
    std::string_view label;
    const std::string* value;  // points into the MeetingExport
};
std::vector<ExportDetail> ExportDetails(const MeetingExport& meeting);

MeetingExport BuildMeetingExport(const MeetingRecord& record, const ReportItems& items,
                                 const ReportFormatters& format);

// Stored bytes as clean UTF-8: CR LF and lone CR become "\n", control
// characters other than tab and line feed are dropped.
std::string CleanExportText(std::string_view stored);
// True for text that CleanExportText gives back as it is (plain ASCII
// without other controls than tab and line feed).
bool IsCleanExportText(std::string_view stored);

// True when `value` holds something to show: a detail that is only white
// space is left out of every format rather than shown as an empty row.
bool HasDetail(std::string_view value);

// The title on one line, for a page's <title> and the PDF's running header.
std::string OneLineTitle(std::string_view title);

// "High", "Medium", "Low", or empty for any other stored value.
std::string_view TodoPriorityWord(std::int32_t priority);

// The whole meeting as plain text (details, notes and the four lists), one
// item a line; what a calendar program shows as the event's description.
// A detail with nothing in it (blank, or only white space) is left out.
std::string ExportPlainText(const MeetingExport& meeting);

// A meeting's four lists an entry at a time, as the export shows them, for
// a meeting too big to hold its lists twice (once as read, once as shown).
// Each call walks one list from its start and gives back why the list is
// incomplete (empty when whole).
class ExportEntries {
public:
    virtual ~ExportEntries() = default;
    virtual std::string Attendees(const std::function<void(const std::string&)>& each) const = 0;
    virtual std::string Agenda(const std::function<void(const ExportAgendaEntry&)>& each) const = 0;
    virtual std::string Minutes(const std::function<void(const std::string&)>& each) const = 0;
    virtual std::string Todos(const std::function<void(const ExportTodoEntry&)>& each) const = 0;
    // Only the agenda's stored times (cheaper where the time texts are made as it goes).
    virtual void AgendaTimes(const std::function<void(const std::optional<DateParts>&)>& each) const {
        Agenda([&](const ExportAgendaEntry& e) { each(e.at); });
    }
};

// The lists a MeetingExport holds.
class HeldExportEntries : public ExportEntries {
public:
    explicit HeldExportEntries(const MeetingExport& meeting) : m_(meeting) {}
    std::string Attendees(const std::function<void(const std::string&)>& each) const override;
    std::string Agenda(const std::function<void(const ExportAgendaEntry&)>& each) const override;
    std::string Minutes(const std::function<void(const std::string&)>& each) const override;
    std::string Todos(const std::function<void(const ExportTodoEntry&)>& each) const override;

private:
    const MeetingExport& m_;
};

// ExportPlainText of `details` (its own lists are not looked at) with the
// lists of `entries`, handed to `piece` a few words at a time.
void WritePlainText(const MeetingExport& details, const ExportEntries& entries,
                    const std::function<void(std::string_view)>& piece);

// A file name (without extension) made from the meeting's title: characters
// that are unsafe or awkward in file names become "_", runs of them and
// surrounding blanks and dots are trimmed, and the result is at most 80
// characters long. "Meeting" + id when nothing usable is left.
std::string ExportFileBaseName(const MeetingExport& meeting);

}  // namespace krx
