// Reading an iCalendar file from any calendar program into meetings. The
// file is cut into its components first and each is parsed on its own, so
// that memory follows the largest component, not the whole file.
#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <unordered_map>

#include "document/icalevent.h"
#include "document/icalmapping.h"
#include "storage/meetingstore.h"

namespace krx {

namespace {

// The text is a view into the string given to ReadICalendar, so a part can be used only while that
// string lives; its bytes are copied only when the part is parsed.
struct Part {
    std::string kind;       // BEGIN value, upper case
    std::string_view text;  // BEGIN line through END line
};

// A set error ends the import with no meetings. Entries in skipped do not: they are added after
// the reader's own once the parts have been read.
struct Scan {
    std::vector<Part> parts;
    std::vector<std::string> skipped;
    std::string error;
};

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// "BEGIN:NAME" / "END:NAME" lines (any case), the name in upper case.
bool Marker(std::string_view line, std::string_view word, std::string& name) {
    // The line must be longer than the word, so a bare "BEGIN:" is no marker. The name is changed
    // only when the result is true.
    if (line.size() <= word.size() || Upper(line.substr(0, word.size())) != word) return false;
    std::string_view rest = line.substr(word.size());
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    name = Upper(rest);
    return true;
}

// Cuts out the components that stand directly inside a VCALENDAR. The depth counts the BEGIN lines
// still open: a VALARM inside a VEVENT takes it from 1 to 2 and back to 1, so it stays in the
// event's text, and the END that brings it to 0 closes the part. While a part is open, the name on
// an END line is not compared with its BEGIN.
Scan ScanCalendar(std::string_view text) {
    Scan scan;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Each part later goes to the parser as a C string, which a zero byte would end early.
    if (text.find('\0') != std::string_view::npos) {
        scan.error = "the file holds binary data, not iCalendar text";
        return scan;
    }
    bool inCalendar = false, sawCalendar = false;
    int depth = 0;
    std::size_t partStart = 0;
    std::string kind, name;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t newline = text.find('\n', pos);
        const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        std::string_view line = text.substr(pos, next - pos);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        const std::size_t lineStart = pos;
        pos = next;
        // A folded description line that reads BEGIN:VEVENT after its leading blank must not count
        // as a marker.
        if (line.empty() || line.front() == ' ' || line.front() == '\t') continue;  // folded rest of a line
        if (!inCalendar) {
            if (Marker(line, "BEGIN:", name) && name == "VCALENDAR") {
                // sawCalendar stays set after END:VCALENDAR, so what follows is passed over rather
                // than refused, and a second BEGIN:VCALENDAR adds its components to the same list.
                inCalendar = sawCalendar = true;
            } else if (!sawCalendar) {
                scan.error = "the file is not an iCalendar file (it does not begin with BEGIN:VCALENDAR)";
                return scan;
            }
            continue;
        }
        if (Marker(line, "BEGIN:", name)) {
            if (depth++ == 0) partStart = lineStart, kind = name;
        } else if (Marker(line, "END:", name)) {
            if (depth == 0) {
                if (name == "VCALENDAR") inCalendar = false;
                continue;
            }
            // pos already stands at the next line here, so the part takes in its END line and that
            // line's break.
            if (--depth == 0) scan.parts.push_back(Part{kind, text.substr(partStart, pos - partStart)});
        }
    }
    // The first line with content either opens a calendar or returns with an error above, so only
    // a text with nothing but blank or indented lines gets here without one.
    if (!sawCalendar) scan.error = "the file is empty";
    else if (depth > 0) scan.skipped.push_back("a " + kind + " at the end: the file is cut short inside it");
    return scan;
}

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A short name of an event for the skipped list: its title or its UID.
std::string Named(icalcomponent* c) {
    std::string_view name = icalcomponent_get_summary(c) ? icalcomponent_get_summary(c) : "";
    if (name.empty() && icalcomponent_get_uid(c)) name = icalcomponent_get_uid(c);
    std::string out;
    // Control characters such as line breaks are dropped to keep the entry on one line. The limit
    // of 60 counts bytes before the dropping, as does the test for the dots below.
    for (const char ch : name.substr(0, 60))
        if (static_cast<unsigned char>(ch) >= 0x20) out += ch;
    // Never end inside a UTF-8 character.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0x80)) out.pop_back();
    return out.empty() ? std::string("an event") : "\"" + out + (name.size() > 60 ? "...\"" : "\"");
}

// No event of a calendar comes near this; parsing one this large would
// take many times its size.
constexpr std::size_t kMaxComponentBytes = std::size_t{4} << 20;

std::string TooLarge(std::string_view kind) {
    return "a " + std::string(kind) + " of more than " + std::to_string(kMaxComponentBytes >> 20) + " MB";
}

class Reader {
public:
    explicit Reader(ICalendarRead& out) : out_(out) {}

    // Null when the text is too large, cannot be parsed or turns out to be of another kind;
    // callers compare the size again to report the first case. The copy is needed because libical
    // wants a terminated string, which a view into the file is not. One buffer serves all parts,
    // so its size follows the largest.
    Component Parse(std::string_view text, icalcomponent_kind kind) {
        if (text.size() > kMaxComponentBytes) return nullptr;
        buffer_.assign(text);
        Component c(icalparser_parse_string(buffer_.c_str()));
        if (c && icalcomponent_isa(c.get()) != kind) c.reset();
        return c;
    }

    void AddZone(std::string_view text) {
        if (Component c = Parse(text, ICAL_VTIMEZONE_COMPONENT)) {
            // The zone has to outlive this call, because the times of later events are resolved
            // against the table; release() keeps it from being freed here.
            zones_.Add(c.release());
        } else {
            out_.skipped.push_back("a VTIMEZONE that cannot be read");
        }
    }

    // An event goes one of three ways: back from our own record, as a single meeting from its
    // standard fields, or through Repeat as one meeting per occurrence. Whatever stops it on the
    // way leaves an entry in the skipped list, and the import goes on with the next part.
    void ReadEvent(std::string_view text) {
        Component c = Parse(text, ICAL_VEVENT_COMPONENT);
        if (!c) {
            out_.skipped.push_back(text.size() > kMaxComponentBytes ? TooLarge("VEVENT") : "a VEVENT that cannot be read");
            return;
        }
        icalcomponent* event = c.get();
        const std::string uid = icalcomponent_get_uid(event) ? icalcomponent_get_uid(event) : "";
        if (uid.size() > 1024) return Skip(event, "its UID is longer than 1024 bytes");
        icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (!dtstart) return Skip(event, "it has no start (DTSTART)");
        bool unknownZone = false;
        const icaltimetype start = ZonedTime(dtstart, icalproperty_get_dtstart(dtstart), zones_, &unknownZone);
        // The month is tested before the day, as the length of a month can only be asked for a
        // real one. The day test then refuses dates such as 30 February.
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start) || start.month < 1 || start.month > 12 ||
            start.day < 1 || start.day > icaltime_days_in_month(start.month, start.year))
            return Skip(event, "its start (DTSTART) is not a valid date");
        // Counted once for the event, however many meetings its repeat rule makes.
        if (unknownZone) ++out_.unknownZones;

        std::string occurrence;
        if (icalproperty* rid = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            occurrence = OccurrenceKey(ZonedTime(rid, icalproperty_get_recurrenceid(rid), zones_, nullptr));
            // Noted now but used only in Finish, since a moved occurrence may come in the file
            // before the event whose rule generates the one it replaces.
            overrides_.insert({uid, occurrence});
        }
        icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        if (!rrule && occurrence.empty()) {
            // Tried only for an event with neither rule nor RECURRENCE-ID; when it gives nothing,
            // the standard fields below are read instead.
            if (std::optional<ImportedMeeting> own = ReadOwnRecord(event)) {
                ApplyReadableEdits(event, zones_, *own);
                own->uid = uid;
                Add(std::move(*own), false);
                return;
            }
        }
        EventFields fields = ReadEventFields(event);
        if (!fields.reason.empty()) return Skip(event, fields.reason);
        ImportedMeeting m;
        m.uid = uid;
        m.unknownZone = unknownZone;
        if (!fields.attendees.empty())
            m.files.items[static_cast<std::size_t>(ItemKind::Attendees)] = EncodeStrings(fields.attendees);
        // An event with a RECURRENCE-ID stands for one occurrence, so a rule that it also carries
        // is not expanded.
        if (!rrule || !occurrence.empty()) {
            m.occurrence = occurrence;
            if (!Dated(event, fields.record, start, m)) return;
            Add(std::move(m), false);
            return;
        }
        Repeat(event, rrule, start, fields.record, m);
    }

    // Needs the events read first, because the parent is looked up by UID among the meetings
    // already made. A task is filed under the first meeting of that UID.
    void ReadTodo(std::string_view text) {
        Component c = Parse(text, ICAL_VTODO_COMPONENT);
        if (!c) {
            out_.skipped.push_back(text.size() > kMaxComponentBytes ? TooLarge("VTODO") : "a VTODO that cannot be read");
            return;
        }
        const icalproperty* related = icalcomponent_get_first_property(c.get(), ICAL_RELATEDTO_PROPERTY);
        const char* parent = related ? icalproperty_get_relatedto(related) : nullptr;
        const auto found = parent ? firstOfUid_.find(parent) : firstOfUid_.end();
        if (found == firstOfUid_.end()) {
            out_.skipped.push_back("task " + Named(c.get()) + ": it belongs to no event of the file");
            return;
        }
        // Our own record holds its todos already.
        if (out_.meetings[found->second].exact) return;
        std::string reason;
        // The krx:: is needed: inside the class the plain name finds this method, not the free
        // function.
        TodoItem todo = krx::ReadTodo(c.get(), reason);
        if (!reason.empty()) {
            out_.skipped.push_back("task " + Named(c.get()) + ": " + reason);
            return;
        }
        std::vector<TodoItem>& list = todos_[found->second];
        if (list.size() >= kMaxItemEntries) {
            out_.skipped.push_back("task " + Named(c.get()) + ": its event has too many tasks");
            return;
        }
        list.push_back(std::move(todo));
    }

    // The todos into their meetings, and generated occurrences that a moved
    // occurrence of the same event replaces taken out.
    void Finish() {
        for (auto& [index, todos] : todos_)
            out_.meetings[index].files.items[static_cast<std::size_t>(ItemKind::Todos)] = EncodeTodos(todos);
        if (overrides_.empty()) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < out_.meetings.size(); ++i) {
            ImportedMeeting& m = out_.meetings[i];
            // The moved occurrence has the same UID and key as the one it replaces; only the
            // generated flag tells which to drop. With generated 1, generated 2 and moved 2 in the
            // list, the second goes and the third moves to position 1.
            if (generated_[i] && overrides_.contains({m.uid, m.occurrence})) continue;
            if (kept != i) out_.meetings[kept] = std::move(m);
            ++kept;
        }
        out_.meetings.resize(kept);
    }

private:
    void Skip(icalcomponent* event, const std::string& reason) {
        out_.skipped.push_back("event " + Named(event) + ": " + reason);
    }

    // The index is taken before the push, when the size is still the new meeting's position.
    // emplace keeps the first index of a UID, and generated_ grows in step with the meetings so
    // that Finish can read both by one index.
    void Add(ImportedMeeting m, bool generated) {
        firstOfUid_.emplace(m.uid, out_.meetings.size());
        out_.meetings.push_back(std::move(m));
        generated_.push_back(generated);
    }

    // The meeting file for `record` at `start`; false (skipped) when the
    // start is outside what the store holds.
    bool Dated(icalcomponent* event, MeetingRecord& record, const icaltimetype& start, ImportedMeeting& m) {
        // Overwrites the date in the caller's record, which lets Repeat use one record for all its
        // occurrences: the encoded bytes are made anew each time.
        record.date = LocalStart(start);
        if (!record.date.isValid()) {
            Skip(event, "its start is outside the years 100 to 9999");
            return false;
        }
        m.files.meeting = EncodeMeeting(record);
        return true;
    }

    void Repeat(icalcomponent* event, icalproperty* rrule, const icaltimetype& start, MeetingRecord& record,
                const ImportedMeeting& pattern) {
        std::set<std::string> excluded;
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            icaltimetype ex = ZonedTime(p, icalproperty_get_exdate(p), zones_, nullptr);
            // A date excludes the occurrence of that day.
            if (ex.is_date && !start.is_date) {
                // With a start at 09:30, an EXDATE of just 11 March becomes 11 March 09:30 and so
                // gives the key of that day's occurrence.
                ex.is_date = 0, ex.hour = start.hour, ex.minute = start.minute, ex.second = start.second;
                ex.zone = start.zone;
            }
            excluded.insert(OccurrenceKey(ex));
        }
        const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
        icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
        if (!it) return Skip(event, "its repeat rule (RRULE) cannot be read");
        icaltimetype limit = start;
        // The limit itself is excluded. A yearly rule from 1 January 2025 has its limit at 2
        // January 2026, so the occurrence of 1 January 2026 is still made.
        icaltime_adjust(&limit, 366, 0, 0, 0);
        std::size_t made = 0;
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
            t.zone = start.zone;
            if (icaltime_compare(t, limit) >= 0) break;
            // Excluded dates do not count towards the maximum, and the meetings made up to here
            // stay.
            if (made == kMaxOccurrences) {
                Skip(event, "it repeats more than " + std::to_string(kMaxOccurrences) +
                                " times within a year; the later occurrences were left out");
                break;
            }
            const std::string key = OccurrenceKey(t);
            if (excluded.contains(key)) continue;
            ImportedMeeting m = pattern;
            m.occurrence = key;
            // Dated has already reported the reason, so one entry stands for the rest of the rule.
            // Leaving by break, not return, still frees the iterator.
            if (!Dated(event, record, t, m)) break;
            Add(std::move(m), true);
            ++made;
        }
        icalrecur_iterator_free(it);
    }

    ICalendarRead& out_;
    ZoneTable zones_;
    std::string buffer_;
    // UID and occurrence key of each event that has a RECURRENCE-ID.
    std::set<std::pair<std::string, std::string>> overrides_;
    std::unordered_map<std::string, std::size_t> firstOfUid_;
    std::unordered_map<std::size_t, std::vector<TodoItem>> todos_;
    std::vector<bool> generated_;
};

}  // namespace

ICalendarRead ReadICalendar(std::string_view text) {
    ICalendarRead out;
    if (text.size() > kMaxICalendarBytes) {
        out.error = "the file is larger than " + std::to_string(kMaxICalendarBytes >> 20) +
                    " MB, more than any calendar to import holds";
        return out;
    }
    Scan scan = ScanCalendar(text);
    if (!scan.error.empty()) {
        out.error = std::move(scan.error);
        return out;
    }
    Reader reader(out);
    // Zones first: events may come before the zones they name.
    for (const Part& part : scan.parts)
        if (part.kind == "VTIMEZONE") reader.AddZone(part.text);
    for (const Part& part : scan.parts) {
        if (part.kind == "VEVENT") reader.ReadEvent(part.text);
        else if (part.kind != "VTIMEZONE" && part.kind != "VTODO")
            out.skipped.push_back("a " + part.kind + ": only events and their tasks become meetings");
    }
    // A task may stand before its event in the file, hence a pass of its own after all events.
    for (const Part& part : scan.parts)
        if (part.kind == "VTODO") reader.ReadTodo(part.text);
    reader.Finish();
    out.skipped.insert(out.skipped.end(), scan.skipped.begin(), scan.skipped.end());
    return out;
}

}  // namespace krx
