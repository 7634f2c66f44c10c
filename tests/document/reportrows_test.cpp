// The report's rows without a window: cutting texts into lines, the order of
// the sections and what a damaged list adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/reportrowlist.h"
#include "document/reportrows.h"
#include "storage/itemfiles.h"
#include "storage/textcodec.h"

namespace krx {
namespace {

const std::string M(kItemMarker);

// `n` letters a, b, c, ... with blanks at the given positions.
std::string Letters(std::size_t n, std::initializer_list<std::size_t> blanks) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
    for (std::size_t b : blanks) s[b] = ' ';
    return s;
}

std::string Notes(const std::string& notes) { return "Notes                    : " + notes; }

TEST(ReportWrap, CutsLinesAndPacksThemTwoToARow) {
    const std::string agenda = Letters(120, {40, 90});
    const std::string todo = Letters(60, {50});
    const std::string hard = Letters(55, {});
    const std::string three = Letters(120, {});
    struct Case {
        const char* name;
        std::string source, prefix;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        // The blank at each cut is dropped: lines of 40, 49 and 29 characters.
        {"agenda text with blanks at 40 and 90", M + "9:30 AM\r\n" + agenda, "",
         {M + "9:30 AM\r\n" + agenda.substr(0, 40), agenda.substr(41, 49) + "\r\n" + agenda.substr(91)}},
        // The prefix does not count; the blank right after 50 starts line two.
        {"todo whose 51st character is a blank", todo, M + "Low Not Done ",
         {M + "Low Not Done " + todo.substr(0, 50) + "\r\n" + todo.substr(50)}},
        {"three short notes lines", Notes("one\r\ntwo\r\nthree"), M, {M + Notes("one") + "\r\ntwo", "three"}},
        {"empty notes", Notes(""), M, {M + Notes("")}},
        {"a line without blanks is cut hard", hard, "", {hard.substr(0, 50) + "\r\n" + hard.substr(50)}},
        // An odd number of lines leaves the last row with an empty second line.
        {"three lines from one", three, "",
         {three.substr(0, 50) + "\r\n" + three.substr(50, 50), three.substr(100) + "\r\n"}},
        {"an empty line between two", "one\r\n\r\nthree", "", {"one\r\n", "three"}},
        {"nothing at all", "", "", {}},
    };
    for (const Case& c : cases) {
        std::vector<ReportRow> rows;
        WrapIntoRows(c.source, c.prefix, ReportTodoRow, rows);
        std::vector<std::string> texts;
        for (const ReportRow& r : rows) {
            EXPECT_EQ(r.kind, ReportTodoRow) << c.name;
            texts.push_back(r.text);
        }
        EXPECT_EQ(texts, c.rows) << c.name;
    }
}

TEST(ReportWrap, CountsCharactersNotBytes) {
    // 60 two-byte letters: 50 on the first line, never half a letter.
    std::string e;
    for (int i = 0; i < 60; ++i) e += "\xC3\xA9";
    std::vector<ReportRow> rows;
    WrapIntoRows(e, "", ReportMinuteRow, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, e.substr(0, 100) + "\r\n" + e.substr(100));
    EXPECT_EQ(DecodeUtf8("a\xFF\xC3"), U"a\uFFFD\uFFFD");
}

TEST(ReportRows, SplittingARowForShowing) {
    const ReportRowLines marked = SplitReportRow(M + "9:30 AM\r\nBudget\r\n\r\nmore");
    EXPECT_TRUE(marked.marked);
    EXPECT_TRUE(marked.twoLines);
    EXPECT_EQ(marked.first, "9:30 AM");
    EXPECT_EQ(marked.second, "Budgetmore");
    // The marker inside a text is the user's own text.
    const ReportRowLines plain = SplitReportRow("price " + M);
    EXPECT_FALSE(plain.marked);
    EXPECT_FALSE(plain.twoLines);
    EXPECT_EQ(plain.first, "price " + M);
}

ReportFormatters TestFormatters() {
    return {[](const OleDateTime& d) { return "D" + std::to_string(d.parts()->day); },
            [](const OleDateTime& d) { return "T" + std::to_string(d.parts()->hour); }};
}

TEST(ReportRows, DetailsThenNotesThenTheFourSectionsInOrder) {
    MeetingRecord r;
    r.id = "2004010109000010";
    r.title = "Budget";
    r.reference = "R-7";
    r.date = OleDateTime::FromParts(2004, 1, 5, 14, 30, 0);
    r.venue = "Room \x93" "A\x94";  // Windows-1252 quotes
    r.presidedBy = "Chair";
    r.notes = "Bring figures";
    ReportItems items;
    items.attendees.items = {"Ann", "Bo"};
    items.agenda.items = {{OleDateTime::FromParts(2004, 1, 1, 9, 30, 0), "Opening"}};
    items.minutes.items = {"Agreed"};
    items.todos.items = {{"Call supplier", Low, 0}, {"Send", High, 1}, {"Odd", 7, 0}, {"", Medium, 0}};

    const std::vector<ReportRow> expected = {
        {ReportDetailRow, "Budget"},
        {ReportDetailRow, "Meeting Id              : R-7"},
        {ReportDetailRow, "Date                      : D5    T14"},
        {ReportDetailRow, "Venue                   : Room \xE2\x80\x9C" "A\xE2\x80\x9D"},
        {ReportDetailRow, "Presided By           : Chair"},
        {ReportNotesRow, M + "Notes                    : Bring figures"},
        {ReportAttendeesHeading, "Attendees"},
        {ReportAttendeeRow, M + "Ann"},
        {ReportAttendeeRow, M + "Bo"},
        {ReportAgendaHeading, "Agenda"},
        {ReportAgendaRow, M + "T9\r\nOpening"},
        {ReportMinutesHeading, "Minutes"},
        {ReportMinuteRow, M + "Agreed"},
        {ReportTodosHeading, "Todos"},
        {ReportTodoRow, M + "Low Not Done Call supplier"},
        {ReportTodoRow, M + "High Done Send"},
        {ReportTodoRow, M + " Not Done Odd"},
        {ReportTodoRow, M + "Medium Not Done "},
    };
    EXPECT_EQ(BuildReportRows(r, items, TestFormatters()), expected);
}

TEST(ReportRows, ADamagedListEndsWithADamagedRow) {
    ReportItems items;
    items.attendees = {{"Ann"}, true, "file ends in the middle of a value"};
    items.todos = {{}, true, "file ends in the middle of a value"};
    const std::vector<ReportRow> rows = BuildReportRows(MeetingRecord{}, items, TestFormatters());
    std::vector<std::int32_t> kinds;
    for (const ReportRow& r : rows) kinds.push_back(r.kind);
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 10, 6, 1, 11, 7, 8, 9, 11}));
    EXPECT_EQ(rows[8].text, "Damaged file: the rest of this list could not be read "
                            "(file ends in the middle of a value)");
    // A blank meeting: empty title and details.
    EXPECT_EQ(rows[0].text, "");
    EXPECT_EQ(rows[1].text, "Meeting Id              : ");
}

// Built a few items at a time, the rows are exactly those built at once,
// whatever the step, with damaged and empty lists between full ones.
TEST(ReportRows, BuiltInStepsTheRowsAreTheSame) {
    MeetingRecord r;
    r.title = "Budget";
    r.notes = "first line\r\nsecond line";
    ReportItems items;
    items.attendees = {{"Ann", "Bo", "Cy"}, true, "cut"};
    items.agenda.items = {{OleDateTime::FromParts(2004, 1, 1, 9, 30, 0), std::string(120, 'x')}};
    items.todos.items = {{"Call", Low, 0}, {"Send", High, 1}};
    const std::vector<ReportRow> whole = BuildReportRows(r, items, TestFormatters());
    for (std::size_t step : {1, 2, 5}) {
        ReportItems copy = items;
        ReportRowBuilder builder(r, std::move(copy), TestFormatters());
        std::vector<ReportRow> rows;
        int calls = 0;
        while (!builder.Build(rows, step)) ++calls;
        EXPECT_TRUE(builder.done());
        EXPECT_EQ(builder.itemsLeft(), 0u);
        EXPECT_EQ(rows, whole) << "step " << step;
        EXPECT_GE(calls, static_cast<int>(7 / step) - 1) << "step " << step;  // head + 6 items
    }
}

// Built from the lists' files, read when their rows are due and decoded an
// entry at a time, the rows are those of the same lists read whole: with a
// file cut off inside an entry, one that could not be read, and one missing.
// No file is read before the rows above it are made.
TEST(ReportRows, BuiltFromTheFilesTheRowsAreTheSame) {
    MeetingRecord r;
    r.title = "Budget";
    const std::vector<std::string> names = {"Ann", "Bo", "Cy"};
    const std::string attendees = EncodeStrings(names);
    const std::string agenda = EncodeAgenda({{OleDateTime::FromParts(2004, 1, 1, 9, 30, 0), std::string(120, 'x')},
                                             {OleDateTime::FromParts(2004, 1, 1, 11, 0, 0), "Coffee"}});
    const std::string cutAgenda = agenda.substr(0, agenda.size() - 3);
    const ReportItems read{DecodeStrings(attendees), DecodeAgenda(cutAgenda), {},
                           {{}, true, "the file is larger than 16 MB and was not read"}};
    ASSERT_TRUE(read.agenda.damaged);
    const std::vector<ReportRow> whole = BuildReportRows(r, read, TestFormatters());
    for (std::size_t step : {1, 2, 100}) {
        std::vector<std::string> opened;
        ReportSources sources{
            [&] { opened.push_back("attendees"); return ItemReader<std::string>(attendees); },
            [&] { opened.push_back("agenda"); return ItemReader<AgendaItem>(cutAgenda); },
            [&] { opened.push_back("minutes"); return ItemReader<std::string>(); },
            [&] {
                opened.push_back("todos");
                return ItemReader<TodoItem>::Unreadable("the file is larger than 16 MB and was not read");
            }};
        ReportRowBuilder builder(r, std::move(sources), TestFormatters());
        std::vector<ReportRow> rows;
        builder.Build(rows, 1);  // the title, details and notes
        EXPECT_TRUE(opened.empty()) << "step " << step;
        if (step == 1) {
            builder.Build(rows, 1);  // the first name
            EXPECT_EQ(opened, std::vector<std::string>{"attendees"});
            EXPECT_EQ(builder.itemsLeft(), 2u);  // the names still to come; later files unread
        }
        while (!builder.Build(rows, step)) {}
        EXPECT_EQ(rows, whole) << "step " << step;
        EXPECT_EQ(opened, (std::vector<std::string>{"attendees", "agenda", "minutes", "todos"}));
        EXPECT_EQ(builder.itemsLeft(), 0u);
    }
}

// The compact list gives back every row as it went in: empty texts, texts
// across the end of a block, and one longer than a block; before and after
// giving back its spare room, and with rows added after that.
TEST(ReportRows, TheCompactListKeepsEveryRowAsItWasAdded) {
    std::vector<ReportRow> expected;
    for (int i = 0; i < 30000; ++i)
        expected.push_back({i % 12, i % 7 == 0 ? std::string() : Letters(10 + i % 90, {3})});
    expected.push_back({ReportMinuteRow, std::string(3 << 20, 'm')});
    ReportRowList list;
    std::vector<ReportRow> batch(expected.begin(), expected.begin() + 20000);
    list.append(batch);
    EXPECT_TRUE(batch.empty());
    for (std::size_t i = 20000; i < expected.size(); ++i) list.push_back(expected[i]);
    list.shrink_to_fit();
    list.push_back(ReportTodoRow, "after");
    expected.push_back({ReportTodoRow, "after"});
    ASSERT_EQ(list.size(), expected.size());
    EXPECT_EQ(std::vector<ReportRow>(list.begin(), list.end()), expected);
    EXPECT_EQ(list.kind(5), 5);
    EXPECT_EQ(list.text(expected.size() - 2).size(), std::size_t(3) << 20);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.heapBytes(), 0u);
}

}  // namespace
}  // namespace krx
