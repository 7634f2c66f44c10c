// The iCalendar export written as it is made: every line as libical itself
// would write it (folding and escaping are done by hand on the way, so they
// are held against libical here), the streamed file the same as the whole
// text libical makes of the same components, and a failure part way through
// leaving no file behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libical/ical.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "document/datetext.h"
#include "document/exportical.h"
#include "document/exportfile.h"
#include "document/icalmapping.h"
#include "document/icalrecord.h"
#include "document/icalwriter.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"

namespace krx {
namespace {

// Holds the hand-written iCalendar writer and the streamed export against text that libical
// produces from the same values. Written pushes a value through ICalWriter in random pieces while
// LibicalText renders the matching property, and the first test compares the two byte for byte.
// LongMeeting encodes a record and its four lists into files; the stream test exports them and
// compares the result with the component tree put together in LibicalCalendar. The last two tests
// make a sink or a producer fail part way and check what was handed on or left on disk.
std::string Owned(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// What libical writes for the property; frees it.
std::string LibicalText(icalproperty* property) {
    // The _r call hands over memory that the caller must free, which Owned does after copying it.
    // The plain variant would return libical's own buffer, which must not be freed.
    std::string out = Owned(icalproperty_as_ical_string_r(property));
    icalproperty_free(property);
    return out;
}

// The caller owns the property until it is added to a component. A parameter added here belongs to
// the property and is freed with it.
icalproperty* NewX(const char* name, const std::string& value, const char* parameter = nullptr,
                   const std::string& parameterValue = {}) {
    icalproperty* p = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(p, name);
    if (parameter) {
        icalparameter* x = icalparameter_new_x(parameterValue.c_str());
        icalparameter_set_xname(x, parameter);
        icalproperty_add_parameter(p, x);
    }
    return p;
}

// The writer's line for a value handed over in pieces cut at `cuts`.
std::string Written(std::string_view head, const std::string& value, bool text, std::mt19937& random) {
    std::string out;
    ICalWriter writer([&](std::string_view bytes) {
        out.append(bytes);
        return true;
    }, 64);
    writer.BeginProperty(head);
    for (std::size_t at = 0; at < value.size();) {
        // Lengths run from 0 to 89, so empty pieces occur and a cut can fall inside a UTF-8
        // character or between \r and \n. For 100 bytes, draws of 0, 70 and 45 give pieces of 0,
        // 70 and 30. An empty value skips the loop, leaving BeginProperty followed directly by
        // EndProperty.
        const std::size_t n = std::min<std::size_t>(value.size() - at, random() % 90);
        const std::string_view piece = std::string_view(value).substr(at, n);
        text ? writer.Text(piece) : writer.XText(piece);
        at += n;
    }
    writer.EndProperty();
    // out is complete only once the writer has handed over what it still holds, so this comes
    // before the return.
    writer.Flush();
    return out;
}

TEST(ICalWriter, LinesAreFoldedAndEscapedAsLibicalDoes) {
    // The fixed seed gives the same values and the same cuts on every run, so a failure can be
    // repeated. The cuts come from the same generator, so an extra draw while the values are made
    // changes all of them.
    std::mt19937 random(26);
    // The empty value, the characters with special treatment, mixed line ends, and characters of
    // two, four and three bytes.
    std::vector<std::string> values = {"", ",;\\\n\r\b\f:\t\"^x", "ab\r\ncd\n\n", "\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x82\xAC"};
    // Every length around the fold, plain and with a break character or a
    // wide character near where a line ends (the line end itself can fall
    // at the fold: libical splits it, and so must this).
    for (std::size_t n = 0; n < 170; ++n) {
        values.push_back(std::string(n, 'a'));
        std::string colon(n, 'b');
        // The third character from the end is replaced: n = 75 puts a colon at index 72, n = 76 a
        // blank at index 73. The guard keeps the unsigned index from wrapping for short strings.
        if (n > 3) colon[n - 3] = n % 2 ? ':' : ' ';
        values.push_back(colon);
        // Grows by whole characters until it has at least n bytes, so it can overshoot but never
        // ends in half a character: n = 5 gives three two-byte characters, 6 bytes.
        std::string wide;
        while (wide.size() < n) wide += n % 3 ? "\xC3\xA9" : "\xF0\x9F\x98\x80";
        // The leading x moves the two-byte characters to odd offsets, so that a fold counted in
        // bytes can meet the middle of one.
        values.push_back("x" + wide);
    }
    const char* alphabet[] = {"a", "b", " ", ":", ";", ",", "\\", "\n", "\r", "\t", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xE2\x82\xAC"};
    for (int i = 0; i < 400; ++i) {
        std::string v;
        // The count, 0 to 399, is drawn once. Each entry of the alphabet is a whole character, so
        // the joined text stays valid UTF-8.
        for (int k = static_cast<int>(random() % 400); k > 0; --k) v += alphabet[random() % std::size(alphabet)];
        values.push_back(v);
    }
    for (const std::string& v : values) {
        // libical takes the value as a C string and would stop at a NUL byte. None of the values
        // holds one, so both sides see the same text.
        EXPECT_EQ(Written("SUMMARY", v, true, random), LibicalText(icalproperty_new_summary(v.c_str()))) << v;
        EXPECT_EQ(Written("DESCRIPTION", v, true, random), LibicalText(icalproperty_new_description(v.c_str()))) << v;
        // The name is spelled out for the writer but comes from kXNotes for libical, so a changed
        // constant fails here too.
        EXPECT_EQ(Written("X-KESTRIX-NOTES", v, false, random), LibicalText(NewX(kXNotes, v))) << v;
        // The parameter is part of the head, so it uses up room on the first line and moves the
        // place where the value folds.
        EXPECT_EQ(Written("X-KESTRIX-AGENDA;X-KESTRIX-TIME=38055.604166666664", v, false, random),
                  LibicalText(NewX(kXAgenda, v, kXTime, "38055.604166666664")))
            << v;
    }
}

// A meeting with `entries` in each list, texts long enough to fold, some
// with characters that are escaped.
MeetingFiles LongMeeting(int entries) {
    MeetingRecord r;
    r.id = "2024031409300010";
    r.reference = "Ref; 7, \\ \"quoted\"";
    r.date = OleDateTime::FromParts(2024, 3, 14, 9, 30, 17);
    // The accented letters here are single Windows-1252 bytes, not valid UTF-8, while the venue
    // below holds a UTF-8 dash. Both kinds of stored text go through the export.
    r.title = "Budget\r\nreview, Q1; \xE9t\xE9";
    r.venue = "Room 4 \xE2\x80\x94 north";
    r.presidedBy = "Ana Lima";
    r.notes = "First line\r\nsecond: " + std::string(200, 'x');
    r.iconIndex = 7;
    std::vector<AgendaItem> agenda;
    std::vector<std::string> attendees, minutes;
    std::vector<TodoItem> todos;
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        agenda.push_back({OleDateTime::FromParts(2024, 3, 14, 8 + i % 10, i % 60), "Item " + n + ", with; marks\\ " +
                                                                                       std::string(i % 90, 'a')});
        // Entries 0, 7, 14 and so on get the name with a semicolon, quotes, a comma and an
        // accented letter; the others are plain.
        attendees.push_back(i % 7 ? "Attendee " + n : "Bo; \"Chen\", " + n + " \xC3\xA9");
        minutes.push_back("Minute " + n + ": agreed\r\nVote: 5 to 2 " + std::string(i % 150, 'm'));
        // Priority runs through 0 to 3 while done alternates, so entry 5 has priority 1 and is
        // done. Done entries have only priorities 1 and 3.
        todos.push_back({"Send the figures of item " + n, i % 4, i % 2});
    }
    MeetingFiles f;
    f.id = r.id;
    f.meeting = EncodeMeeting(r);
    f.items[static_cast<std::size_t>(ItemKind::Agenda)] = EncodeAgenda(agenda);
    f.items[static_cast<std::size_t>(ItemKind::Attendees)] = EncodeStrings(attendees);
    f.items[static_cast<std::size_t>(ItemKind::Minutes)] = EncodeStrings(minutes);
    f.items[static_cast<std::size_t>(ItemKind::Todos)] = EncodeTodos(todos);
    return f;
}

// The whole calendar as libical itself writes it when it is built as one
// tree of components: what the export has always been. Only the end of the
// event is taken from `ics` (when it ends is tested elsewhere).
std::string LibicalCalendar(const MeetingFiles& files, const std::string& uid, bool withTodos, std::time_t now,
                            const std::string& ics) {
    MeetingRecord record;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. The
    // call also fills record, which everything below reads.
    EXPECT_EQ(CheckMeetingBytes(*files.meeting, record), "");
    // The view points into files, so it is valid only while files lives. A missing list gives an
    // empty view.
    auto bytes = [&](ItemKind kind) -> std::string_view {
        const auto& b = files.items[static_cast<std::size_t>(kind)];
        return b ? std::string_view(*b) : std::string_view();
    };
    // Tells a missing file from an empty one: a missing list becomes an empty ItemList without
    // being decoded, and gets no kXFile property below.
    auto has = [&](ItemKind kind) { return files.items[static_cast<std::size_t>(kind)].has_value(); };
    const ReportItems items{has(ItemKind::Attendees) ? DecodeStrings(bytes(ItemKind::Attendees)) : ItemList<std::string>{},
                            has(ItemKind::Agenda) ? DecodeAgenda(bytes(ItemKind::Agenda)) : ItemList<AgendaItem>{},
                            has(ItemKind::Minutes) ? DecodeStrings(bytes(ItemKind::Minutes)) : ItemList<std::string>{},
                            has(ItemKind::Todos) ? DecodeTodos(bytes(ItemKind::Todos)) : ItemList<TodoItem>{}};
    const MeetingExport m = BuildMeetingExport(record, items, ReportFormatters{ShortDateUtf8, ShortTimeUtf8});

    icalcomponent* parsed = icalparser_parse_string(ics.c_str());
    // The end time is returned by value, so the parsed tree can be freed before it is used.
    const icaltimetype end = icalcomponent_get_dtend(icalcomponent_get_first_component(parsed, ICAL_VEVENT_COMPONENT));
    icalcomponent_free(parsed);

    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Halcyra//Kestrix 4.0 Beta//EN"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    // The UTC zone makes libical write the stamp with a Z: a now of 86400 becomes
    // 19700102T000000Z.
    const icaltimetype stamp = icaltime_from_timet_with_zone(now, 0, icaltimezone_get_utc_timezone());
    // libical writes properties in the order they were added and the comparison is exact, so the
    // order of the calls below is part of what is tested.
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    // A null time has no zone, so the start is written as local time without a Z. m.start must
    // hold a date, as that of LongMeeting does.
    icaltimetype start = icaltime_null_time();
    start.year = m.start->year, start.month = m.start->month, start.day = m.start->day;
    start.hour = m.start->hour, start.minute = m.start->minute, start.second = m.start->second;
    icalcomponent_add_property(event, icalproperty_new_dtstart(start));
    icalcomponent_add_property(event, icalproperty_new_dtend(end));
    icalcomponent_add_property(event, icalproperty_new_summary(m.title.c_str()));
    if (!m.venue.empty()) icalcomponent_add_property(event, icalproperty_new_location(m.venue.c_str()));
    icalcomponent_add_property(event, icalproperty_new_description(ExportPlainText(m).c_str()));
    // The name goes into CN as one line, beside an address made from the index. The full text
    // follows later under kXAttendee.
    for (std::size_t i = 0; i < m.attendees.size(); ++i) {
        icalproperty* a = icalproperty_new_attendee(ExportAttendeeAddress(i).c_str());
        icalproperty_add_parameter(a, icalparameter_new_cn(OneLineTitle(m.attendees[i]).c_str()));
        icalproperty_add_parameter(a, icalparameter_new_cutype(ICAL_CUTYPE_INDIVIDUAL));
        icalproperty_add_parameter(a, icalparameter_new_rsvp(ICAL_RSVP_FALSE));
        icalcomponent_add_property(event, a);
    }
    icalcomponent_add_property(event, NewX(kXId, record.id));
    icalcomponent_add_property(event, NewX(kXReference, m.reference));
    icalcomponent_add_property(event, NewX(kXPresidedBy, m.presidedBy));
    icalcomponent_add_property(event, NewX(kXNotes, m.notes));
    icalcomponent_add_property(event, NewX(kXIcon, std::to_string(record.iconIndex)));
    icalcomponent_add_property(event, NewX(kXDate, DateValueText(record.date)));
    // The text comes from m and the time from the decoded items under the same index, so
    // BuildMeetingExport has to keep one entry for each item, in order.
    for (std::size_t i = 0; i < m.agenda.size(); ++i)
        icalcomponent_add_property(
            event, NewX(kXAgenda, m.agenda[i].text, kXTime, DateValueText(items.agenda.items[i].time)));
    for (const std::string& a : m.attendees) icalcomponent_add_property(event, NewX(kXAttendee, a));
    for (const std::string& minute : m.minutes) icalcomponent_add_property(event, NewX(kXMinute, minute));
    for (std::size_t i = 0; i < m.todos.size(); ++i) {
        // The state is the raw priority and done flag, such as 1/1 for entry 5 of LongMeeting.
        const TodoItem& t = items.todos.items[i];
        icalcomponent_add_property(event, NewX(kXTodo, m.todos[i].text, kXState,
                                               std::to_string(t.priority) + "/" + std::to_string(t.done)));
    }
    // The encoded files go in as they are, so a list cut short is carried with exactly the bytes
    // it has.
    icalcomponent_add_property(event, NewX(kXFile, Base64Encode(*files.meeting), kXKind, "MEETING"));
    for (ItemKind kind : {ItemKind::Agenda, ItemKind::Attendees, ItemKind::Minutes, ItemKind::Todos})
        if (has(kind))
            icalcomponent_add_property(
                event, NewX(kXFile, Base64Encode(bytes(kind)), kXKind, std::string(FileKindWord(kind))));
    icalcomponent_add_component(calendar, event);
    for (std::size_t i = 0; withTodos && i < m.todos.size(); ++i) {
        const ExportTodoEntry& t = m.todos[i];
        icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
        icalcomponent_add_property(todo, icalproperty_new_uid((uid + "-todo-" + std::to_string(i + 1)).c_str()));
        icalcomponent_add_property(todo, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(todo, icalproperty_new_summary(t.text.c_str()));
        icalcomponent_add_property(todo, icalproperty_new_relatedto(uid.c_str()));
        // A priority of 0 leaves the PRIORITY line out altogether.
        if (const int priority = ExportTodoPriority(t.priority))
            icalcomponent_add_property(todo, icalproperty_new_priority(priority));
        icalcomponent_add_property(todo, icalproperty_new_status(t.done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
        if (t.done) icalcomponent_add_property(todo, icalproperty_new_percentcomplete(100));
        icalcomponent_add_component(calendar, todo);
    }
    std::string out = Owned(icalcomponent_as_ical_string_r(calendar));
    icalcomponent_free(calendar);
    return out;
}

// The streamed file, slice by slice, is libical's text of the same
// calendar; a damaged list is written as far as it could be read and said so.
TEST(ICalendarStream, TheStreamedFileIsWhatLibicalWritesOfTheSameCalendar) {
    MeetingFiles damaged = LongMeeting(40);
    damaged.items[static_cast<std::size_t>(ItemKind::Todos)]->resize(200);  // broke off inside an entry
    damaged.items[static_cast<std::size_t>(ItemKind::Minutes)].reset();
    const struct {
        const char* name;
        MeetingFiles files;
        bool damaged;
    } cases[] = {{"long lists", LongMeeting(3000), false}, {"damaged", damaged, true}};
    for (const auto& c : cases) {
        for (const bool withTodos : {true, false}) {
            std::vector<std::size_t> slices;
            std::string streamed;
            const ICalendarWritten result =
                WriteMeetingICalendar(c.files, "uid-1@example", withTodos, 86400, [&](std::string_view bytes) {
                    slices.push_back(bytes.size());
                    streamed.append(bytes);
                    return true;
                });
            EXPECT_TRUE(result.made && result.written) << c.name;
            EXPECT_EQ(result.damaged, c.damaged) << c.name;
            EXPECT_EQ(streamed, MeetingToICalendar(c.files, "uid-1@example", withTodos, 86400)) << c.name;
            // The streamed text is passed in only for its end time. Comparing with == reports just
            // true or false instead of printing two very long texts.
            EXPECT_TRUE(streamed == LibicalCalendar(c.files, "uid-1@example", withTodos, 86400, streamed)) << c.name;
            // A slice may hold at most 1,048,576 + 1,024 bytes, so the export cannot collect a
            // long calendar and hand it on in one go.
            for (std::size_t n : slices) EXPECT_LE(n, (std::size_t{1} << 20) + 1024) << c.name;
        }
    }
}

TEST(ICalendarStream, AFailedSinkEndsTheExport) {
    int calls = 0;
    // The sink accepts the first slice and refuses the second. The lists must be long enough for a
    // second slice, or the refusal would never happen. made stays true because the calendar itself
    // could be built.
    const ICalendarWritten result =
        WriteMeetingICalendar(LongMeeting(3000), "u", true, 0, [&](std::string_view) { return ++calls < 2; });
    EXPECT_TRUE(result.made);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(calls, 2);  // nothing more was handed on after the failure
}

// A write that fails part way leaves neither a partial file nor a damaged
// old one, and no temporary file beside them.
TEST(ExportFile, AStreamThatFailsPartWayLeavesNoFile) {
    QTemporaryDir dir;
    const QString old = dir.filePath("old.ics");
    ASSERT_TRUE(WriteExportFile(old, QByteArray("old bytes"), nullptr));
    const std::string slice(1 << 20, 'x');
    // Both slices, 2 MiB together, have to be accepted before the producer reports failure, so the
    // write fails after data has already gone out.
    const ExportProducer failing = [&](const ExportSink& sink) { return sink(slice) && sink(slice) && false; };
    // The same failure is tried over an existing file and for a name that does not exist yet.
    for (const QString& path : {old, dir.filePath("new.ics")}) {
        QString error;
        EXPECT_FALSE(WriteExportFile(path, failing, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.ics"});
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old bytes");
}

}  // namespace
}  // namespace krx
