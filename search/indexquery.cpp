// Answering a search: the matches newest first, their fields and snippets.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "search/matchquery.h"
#include "search/searchindex.h"
#include "search/statement.h"
#include "search/wordlist.h"

namespace krx::search {
namespace {

// An FTS5 function, fields(texts): a bit for each column holding a match
// of the row, from the match positions FTS5 already has (no text is read).
void MatchedFields(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int, sqlite3_value**) {
    int count = 0;
    if (api->xInstCount(fts, &count) != SQLITE_OK) {
        sqlite3_result_error(result, "fields: no match positions", -1);
        return;
    }
    std::int64_t bits = 0;
    for (int i = 0; i < count; ++i) {
        int phrase = 0, column = 0, offset = 0;
        if (api->xInst(fts, i, &phrase, &column, &offset) == SQLITE_OK && column >= 0 && column < 63)
            bits |= std::int64_t{1} << column;
    }
    sqlite3_result_int64(result, bits);
}

fts5_api* FtsApi(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
    sqlite3_bind_pointer(stmt, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return api;
}

// first_rows(budget, rowid): true for the rows of the first `budget` rowids
// a statement gives (a pointer bound as "krx_first_rows"), asked as often
// as need be for each: the snippets of the first rows of a search are taken
// in the pass that lists them.
struct FirstRows {
    std::size_t left = 0;
    std::int64_t last = 0;
    bool lastIn = false;
    bool any = false;
};

void FirstRowsFunction(sqlite3_context* result, int, sqlite3_value** argv) {
    auto* rows = static_cast<FirstRows*>(sqlite3_value_pointer(argv[0], "krx_first_rows"));
    if (!rows) {
        sqlite3_result_int(result, 0);
        return;
    }
    const std::int64_t row = sqlite3_value_int64(argv[1]);
    if (!rows->any || row != rows->last) {
        rows->any = true;
        rows->last = row;
        rows->lastIn = rows->left > 0;
        if (rows->lastIn) --rows->left;
    }
    sqlite3_result_int(result, rows->lastIn ? 1 : 0);
}

// Registers fields() and first_rows() on the connection the first time
// they are needed.
bool EnsureFunctions(sqlite3* db) {
    Statement probe(db, "SELECT 1 FROM texts WHERE texts MATCH 'x' AND fields(texts) AND first_rows(NULL, 0) LIMIT 0");
    if (probe.ok()) return true;
    fts5_api* api = FtsApi(db);
    return api && api->iVersion >= 2 &&
           api->xCreateFunction(api, "fields", nullptr, MatchedFields, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "first_rows", 2, SQLITE_UTF8, nullptr, FirstRowsFunction, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

// The snippets of the fields a row matched in; with `firstOnly`, only for
// the rows first_rows(?3, rowid) lets through.
std::string SnippetColumns(bool firstOnly) {
    std::string sql;
    for (int f = 0; f < kFieldCount; ++f) {
        sql += ", CASE WHEN ";
        if (firstOnly) sql += "first_rows(?3, rowid) AND ";
        sql += "fields(texts) & " + std::to_string(1 << f) + " THEN snippet(texts, " + std::to_string(f) +
               ", char(2), char(3), '\u2026', 12) END";
    }
    return sql;
}

// A word starting more words than this is searched as a prefix: the lists
// of that many words, each read on its own, cost more than one list made of
// them all.
constexpr std::size_t kMostWordsOfAPrefix = 8;

}  // namespace

std::string SearchIndex::Expression(std::string_view text) const {
    // Only an index whose list holds every word it does (one built whole,
    // and kept up since) may have its words looked up there.
    Statement listed(db_, "SELECT 1 FROM meta WHERE key = 'words'");
    if (listed.step() != SQLITE_ROW) return MatchExpression(text);
    if (!tokenizer_) tokenizer_ = std::make_unique<Tokenizer>(db_);
    return MatchExpression(text, [this](const std::string& term) {
        return WordsStartedBy(db_, *tokenizer_, term, kMostWordsOfAPrefix);
    });
}

SearchResults SearchIndex::Search(std::string_view text, std::size_t limit, std::size_t withSnippets,
                                  Count count) const {
    SearchResults results;
    const std::string expression = Expression(text);
    if (expression.empty()) return results;
    if (!EnsureFunctions(db_)) {
        results.failed = true;
        return results;
    }
    auto fail = [&](int code) {
        NoteError(code);
        results.failed = true;
        return results;
    };
    // Rowid order is newest first: the first ones are listed without a
    // sort (one more is asked for, to tell whether there are others), and
    // the matches after them are only counted, by a statement that asks
    // nothing of a row but that it is there. The meetings are
    // looked up one by one: joined in the same statement, the planner may
    // walk the meetings and ask the text index about each.
    Statement first(db_, "SELECT rowid, fields(texts)" + SnippetColumns(true) +
                             " FROM texts WHERE texts MATCH ?1 ORDER BY rowid LIMIT ?2");
    Statement meeting(db_, "SELECT id, date, status, title, venue FROM meetings WHERE rowid = ?1");
    const auto cap = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max() - 1);
    first.bind(1, expression).bind(2, static_cast<std::int64_t>(std::min(limit, cap) + 1));
    FirstRows snippetRows{withSnippets};
    sqlite3_bind_pointer(first.get(), 3, &snippetRows, "krx_first_rows", nullptr);
    int code;
    bool more = false;
    while ((code = first.step()) == SQLITE_ROW) {
        if (results.hits.size() == limit) {
            more = true;
            continue;
        }
        Hit hit;
        hit.key = first.int64(0);
        hit.fields = static_cast<unsigned>(first.int64(1));
        if (results.hits.size() < withSnippets) {
            for (int f = 0; f < kFieldCount; ++f) hit.snippets[static_cast<std::size_t>(f)] = first.text(f + 2);
            hit.hasSnippets = true;
        }
        const int found = meeting.bind(1, hit.key).step();
        if (found == SQLITE_ROW) {
            hit.id = meeting.text(0);
            hit.date = OleDateTime(meeting.real(1), static_cast<std::int32_t>(meeting.int64(2)));
            hit.title = meeting.text(3);
            hit.venue = meeting.text(4);
        }
        meeting.reset();
        if (found != SQLITE_ROW) return fail(found == SQLITE_DONE ? SQLITE_CORRUPT : found);
        results.hits.push_back(std::move(hit));
    }
    if (code != SQLITE_DONE) return fail(code);
    results.total = results.hits.size();
    if (more) {
        if (count == Count::Later) {
            results.counted = false;
            return results;
        }
        const std::optional<std::size_t> all = CountMatches(text);
        if (!all) return fail(SQLITE_ERROR);
        results.total = *all;
    }
    return results;
}

std::optional<std::size_t> SearchIndex::CountMatches(std::string_view text) const {
    const std::string expression = Expression(text);
    if (expression.empty()) return 0;
    Statement count(db_, "SELECT count(*) FROM texts WHERE texts MATCH ?1");
    const int code = count.bind(1, expression).step();
    NoteError(code);
    if (code != SQLITE_ROW) return std::nullopt;
    return static_cast<std::size_t>(count.int64(0));
}

bool SearchIndex::FetchSnippets(std::string_view text, Hit* hits, std::size_t count) const {
    if (count == 0) return true;
    const std::string expression = Expression(text);
    if (expression.empty()) return false;
    // One pass over the rows from the first hit's to the last's (the hits
    // are in rowid order): the match is worked out once.
    if (!EnsureFunctions(db_)) return false;
    Statement rows(db_, "SELECT rowid" + SnippetColumns(false) +
                            " FROM texts WHERE texts MATCH ?1 AND rowid BETWEEN ?2 AND ?3 ORDER BY rowid");
    rows.bind(1, expression).bind(2, hits[0].key).bind(3, hits[count - 1].key);
    std::size_t next = 0;
    int code;
    while ((code = rows.step()) == SQLITE_ROW && next < count) {
        const std::int64_t key = rows.int64(0);
        while (next < count && hits[next].key < key) ++next;
        if (next == count || hits[next].key != key) continue;
        Hit& hit = hits[next++];
        for (int f = 0; f < kFieldCount; ++f) hit.snippets[static_cast<std::size_t>(f)] = rows.text(f + 1);
        hit.hasSnippets = true;
    }
    NoteError(code);
    return code == SQLITE_DONE || code == SQLITE_ROW;
}

}  // namespace krx::search
