// Speed of the search index at 100,000 meetings, each with ten agenda
// items, attendees, minutes and todos: a warm query beside a scan of the
// same texts held in memory (the whole answer; the first 500 listed with
// their fields and a screenful of snippets, as the results view shows them
// at once; and the count of all matches, which it fills in right after); building the index beside reading every
// meeting and item file (LoadAll and the item readers), and the text table
// alone filled from memory beside the same reading; and the check a
// warm index makes against the folder beside LoadAll alone (what
// `kestrix-tool list` costs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "benchclock.h"
#include "meetingfolder.h"
#include "search/searchindex.h"
#include "storage/itemfiles.h"
#include "storage/meetingstore.h"

namespace {

using krx::bench::Clock;
using krx::bench::ProcessCpuSeconds;
using krx::bench::Seconds;
// 100,000 unless KRX_BENCH_MEETINGS says otherwise (for a quick look).
const int kMeetings = std::getenv("KRX_BENCH_MEETINGS") ? std::atoi(std::getenv("KRX_BENCH_MEETINGS")) : 100000;

// Made-up words, 4000 of them, each in about one meeting in twenty.
std::string Word(unsigned n) {
    static const char* const kSyllables[] = {"ka", "lo", "mi", "ren", "tus", "bor", "el", "vani", "quo", "dre",
                                             "sa", "pin", "hul", "oz", "fe", "grim", "tal", "nu", "wex", "ya"};
    n %= 4000;
    return std::string(kSyllables[n % 20]) + kSyllables[n / 20 % 20] + kSyllables[n / 400 % 20];
}

unsigned Next(unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

std::string Words(unsigned& seed, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += ' ';
        text += Word(Next(seed));
    }
    return text;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

// The meeting folder with four item files per meeting, and an index cache.
struct SearchFolder {
    krx::bench::MeetingFolder meetings{kMeetings};
    std::string cache;
    std::vector<std::vector<std::string>> texts;  // per meeting, every text, lower case

    SearchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "krx-bench-cache-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        cache = pattern;
        texts.resize(kMeetings);
        unsigned seed = 7;
        for (int i = 0; i < kMeetings; ++i) {
            const krx::MeetingRecord r = krx::bench::MeetingFolder::Record(i, 600, 30);
            std::vector<krx::AgendaItem> agenda(10);
            std::vector<std::string> attendees(10), minutes(10);
            std::vector<krx::TodoItem> todos(10);
            for (int k = 0; k < 10; ++k) {
                agenda[static_cast<std::size_t>(k)].text = "Discuss " + Words(seed, 3);
                attendees[static_cast<std::size_t>(k)] = Words(seed, 2);
                minutes[static_cast<std::size_t>(k)] = "Agreed that " + Words(seed, 6);
                todos[static_cast<std::size_t>(k)].text = "Send " + Words(seed, 3);
            }
            const std::string& dir = meetings.dir;
            WriteBytes(krx::ItemFileName(dir, krx::ItemKind::Agenda, r.id), krx::EncodeAgenda(agenda));
            WriteBytes(krx::ItemFileName(dir, krx::ItemKind::Attendees, r.id), krx::EncodeStrings(attendees));
            WriteBytes(krx::ItemFileName(dir, krx::ItemKind::Minutes, r.id), krx::EncodeStrings(minutes));
            WriteBytes(krx::ItemFileName(dir, krx::ItemKind::Todos, r.id), krx::EncodeTodos(todos));
            auto& t = texts[static_cast<std::size_t>(i)];
            t = {r.title, r.reference, r.venue, r.presidedBy, r.notes};
            for (const auto& a : agenda) t.push_back(a.text);
            t.insert(t.end(), attendees.begin(), attendees.end());
            t.insert(t.end(), minutes.begin(), minutes.end());
            for (const auto& d : todos) t.push_back(d.text);
            for (std::string& s : t)
                std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        }
    }
    ~SearchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(cache, ignored);
    }
    std::string IndexPath() const { return krx::search::IndexPathFor(meetings.dir, cache); }
};

SearchFolder& Folder() {
    static SearchFolder folder;
    return folder;
}

// The index, built once and kept open: what a search finds warm.
krx::search::SearchIndex& WarmIndex() {
    static std::unique_ptr<krx::search::SearchIndex> index = [] {
        auto made = std::make_unique<krx::search::SearchIndex>(Folder().IndexPath());
        if (!made->Sync(Folder().meetings.dir)) std::abort();
        return made;
    }();
    return *index;
}


std::size_t ReadEveryFile(const std::string& dir) {
    krx::MeetingStore store([&] { return dir; });
    store.LoadAll();
    std::size_t entries = 0;
    store.map().forEach([&](std::string_view id, const krx::MeetingRecord&) {
        entries += store.ReadAgenda(id).items.size() + store.ReadAttendees(id).items.size() +
                   store.ReadMinutes(id).items.size() + store.ReadTodos(id).items.size();
    });
    return entries;
}

void BM_BuildIndexVsReadingEveryFile(benchmark::State& state) {
    SearchFolder& folder = Folder();
    for (auto _ : state) {
        const std::string path = folder.cache + "/build.index";
        for (const char* suffix : {"", "-wal", "-shm", ".build"}) ::unlink((path + suffix).c_str());
        const auto t0 = Clock::now();
        const double c0 = ProcessCpuSeconds();
        benchmark::DoNotOptimize(ReadEveryFile(folder.meetings.dir));
        const auto t1 = Clock::now();
        const double c1 = ProcessCpuSeconds();
        {
            krx::search::SearchIndex index(path);
            if (!index.Sync(folder.meetings.dir)) std::abort();
        }
        const auto t2 = Clock::now();
        const double c2 = ProcessCpuSeconds();
        state.SetIterationTime(Seconds(t2 - t1));
        state.counters["read_s"] = Seconds(t1 - t0);
        state.counters["build_s"] = Seconds(t2 - t1);
        state.counters["ratio"] = Seconds(t2 - t1) / Seconds(t1 - t0);
        // The processor time of both (every thread), which other programs
        // on a busy machine do not stretch as they stretch the clock.
        state.counters["read_cpu_s"] = c1 - c0;
        state.counters["build_cpu_s"] = c2 - c1;
        std::error_code ignored;
        state.counters["index_MB"] = static_cast<double>(std::filesystem::file_size(path, ignored)) / 1e6;
    }
}
BENCHMARK(BM_BuildIndexVsReadingEveryFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The fastest of a few counts of the rows matching `expression`, warm.
double FastestCount(sqlite3* db, const char* expression) {
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE t MATCH ?", -1, &count, nullptr);
    sqlite3_bind_text(count, 1, expression, -1, SQLITE_STATIC);
    double fastest = 1e9;
    for (int i = 0; i < 6; ++i) {
        const auto t0 = Clock::now();
        if (sqlite3_step(count) != SQLITE_ROW) std::abort();
        benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
        sqlite3_reset(count);
        fastest = std::min(fastest, Seconds(Clock::now() - t0));
    }
    sqlite3_finalize(count);
    return fastest;
}

// What the text table itself costs, beside the same reading: the same
// texts, already in memory, written by one thread into a text table alone
// in a file of its own (no journal, no waiting for the disk, no table of
// meetings or words, no reading). Bare: the word lists alone, with no copy
// of the texts and no lists of word starts. As built: the table as the
// index has it. Nothing the build does around the table can make it
// faster than the table as built, and nothing done around a count of a
// phrase of common words (the exact total of "agreed that" mi) can make it
// faster than the table's own count.
void BM_TextTableFromMemory(benchmark::State& state) {
    SearchFolder& folder = Folder();
    const bool asBuilt = state.range(0) != 0;
    std::vector<std::array<std::string, 9>> columns(folder.texts.size());
    for (std::size_t i = 0; i < folder.texts.size(); ++i) {
        const auto& t = folder.texts[i];
        for (std::size_t f = 0; f < 5; ++f) columns[i][f] = t[f];
        for (std::size_t k = 5; k < t.size(); ++k) {
            std::string& into = columns[i][5 + (k - 5) / 10];
            if (!into.empty()) into += '\n';
            into += t[k];
        }
    }
    const std::string schema =
        std::string("PRAGMA page_size = 8192; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                    " PRAGMA locking_mode = EXCLUSIVE; PRAGMA cache_size = -65536;"
                    "CREATE VIRTUAL TABLE t USING fts5(a, b, c, d, e, f, g, h, i,"
                    " tokenize = 'unicode61 remove_diacritics 2', ") +
        (asBuilt ? "prefix = '1 2');"
                   "INSERT INTO t(t, rank) VALUES('pgsz', 8000);"
                   "INSERT INTO t(t, rank) VALUES('hashsize', 8388608);"
                 : "content = '');") +
        "INSERT INTO t(t, rank) VALUES('automerge', 0); BEGIN";
    for (auto _ : state) {
        const std::string path = folder.cache + "/table.index";
        ::unlink(path.c_str());
        const auto r0 = Clock::now();
        benchmark::DoNotOptimize(ReadEveryFile(folder.meetings.dir));
        const double read = Seconds(Clock::now() - r0);
        const auto t0 = Clock::now();
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t(rowid, a, b, c, d, e, f, g, h, i) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i + 1));
            for (int f = 0; f < 9; ++f) {
                const std::string& text = columns[i][static_cast<std::size_t>(f)];
                sqlite3_bind_text(insert, f + 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
        const double table = Seconds(Clock::now() - t0);
        if (asBuilt) state.counters["phrase_count_ms"] = FastestCount(db, "\"agreed that\" \"mi\"*") * 1e3;
        sqlite3_close(db);
        state.SetIterationTime(table);
        state.counters["read_s"] = read;
        state.counters["table_s"] = table;
        state.counters["ratio"] = table / read;
        std::error_code ignored;
        state.counters["index_MB"] = static_cast<double>(std::filesystem::file_size(path, ignored)) / 1e6;
        ::unlink(path.c_str());
    }
    state.SetLabel(asBuilt ? "as built" : "bare");
}
BENCHMARK(BM_TextTableFromMemory)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A rare word; two short prefixes and common words matching nearly every
// meeting; a phrase of common words; a meeting's own title.
const char* const kQueries[] = {"vanikaren", "dis ka", "a b", "\"agreed that\" mi", "budget review 4711"};
constexpr int kLastQuery = static_cast<int>(std::size(kQueries)) - 1;

void BM_Query(benchmark::State& state) {
    krx::search::SearchIndex& index = WarmIndex();
    const char* query = kQueries[state.range(0)];
    std::size_t total = 0;
    for (auto _ : state) {
        const krx::search::SearchResults r = index.Search(query, 500, 40);
        total = r.total;
        benchmark::DoNotOptimize(r.hits.data());
    }
    state.SetLabel(query);
    state.counters["matches"] = static_cast<double>(total);
}
BENCHMARK(BM_Query)->DenseRange(0, kLastQuery)->Unit(benchmark::kMillisecond);

void BM_QueryListed(benchmark::State& state) {
    krx::search::SearchIndex& index = WarmIndex();
    const char* query = kQueries[state.range(0)];
    for (auto _ : state) {
        const krx::search::SearchResults r = index.Search(query, 500, 40, krx::search::SearchIndex::Count::Later);
        benchmark::DoNotOptimize(r.hits.data());
    }
    state.SetLabel(query);
}
BENCHMARK(BM_QueryListed)->DenseRange(0, kLastQuery)->Unit(benchmark::kMillisecond);

void BM_QueryCount(benchmark::State& state) {
    krx::search::SearchIndex& index = WarmIndex();
    const char* query = kQueries[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(index.CountMatches(query));
    state.SetLabel(query);
}
BENCHMARK(BM_QueryCount)->DenseRange(0, kLastQuery)->Unit(benchmark::kMillisecond);

// Every word must start a word in one of the meeting's texts: the plain scan.
bool StartsAWord(const std::vector<std::string>& texts, const std::string& word) {
    for (const std::string& t : texts) {
        for (std::size_t at = t.find(word); at != std::string::npos; at = t.find(word, at + 1))
            if (at == 0 || !std::isalnum(static_cast<unsigned char>(t[at - 1]))) return true;
    }
    return false;
}

void BM_ScanInMemory(benchmark::State& state) {
    const SearchFolder& folder = Folder();
    std::vector<std::string> words;
    std::string query = kQueries[state.range(0)];
    query.erase(std::remove(query.begin(), query.end(), '"'), query.end());
    for (std::size_t at = 0; at < query.size();) {
        const std::size_t end = std::min(query.find(' ', at), query.size());
        if (end > at) words.push_back(query.substr(at, end - at));
        at = end + 1;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& texts : folder.texts) {
            bool all = true;
            for (const std::string& w : words) all = all && StartsAWord(texts, w);
            found += all;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(kQueries[state.range(0)]);
    state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_ScanInMemory)->DenseRange(0, kLastQuery)->Unit(benchmark::kMillisecond);

// A warm index checked against an unchanged folder (what `kestrix-tool
// search` does before it searches) beside LoadAll (what `list` does).
void BM_WarmCheckVsLoadAll(benchmark::State& state) {
    SearchFolder& folder = Folder();
    krx::search::SearchIndex& index = WarmIndex();
    index.Sync(folder.meetings.dir, {}, krx::search::SearchIndex::Check::FolderFirst);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        krx::MeetingStore store([&] { return folder.meetings.dir; });
        store.LoadAll();
        const auto t1 = Clock::now();
        {
            krx::search::SearchIndex reopened(folder.IndexPath());
            if (!reopened.Sync(folder.meetings.dir, {}, krx::search::SearchIndex::Check::FolderFirst)) std::abort();
        }
        const auto t2 = Clock::now();
        state.SetIterationTime(Seconds(t2 - t1));
        state.counters["loadall_s"] = Seconds(t1 - t0);
        state.counters["check_s"] = Seconds(t2 - t1);
        state.counters["ratio"] = Seconds(t2 - t1) / Seconds(t1 - t0);
    }
    benchmark::DoNotOptimize(index.meetingCount());
}
BENCHMARK(BM_WarmCheckVsLoadAll)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
