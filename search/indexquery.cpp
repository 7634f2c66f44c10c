// Answering a search: the matches newest first, their fields and snippets.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "search/matchquery.h"
#include "search/searchindex.h"
#include "search/statement.h"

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

// Registers fields() on the connection the first time it is needed.
bool EnsureFieldsFunction(sqlite3* db) {
    Statement probe(db, "SELECT 1 FROM texts WHERE texts MATCH 'x' AND fields(texts) LIMIT 0");
    if (probe.ok()) return true;
    fts5_api* api = FtsApi(db);
    return api && api->iVersion >= 2 &&
           api->xCreateFunction(api, "fields", nullptr, MatchedFields, nullptr) == SQLITE_OK;
}

std::string SnippetColumns() {
    std::string sql;
    for (int f = 0; f < kFieldCount; ++f) {
        if (f) sql += ", ";
        sql += "snippet(texts, " + std::to_string(f) + ", char(2), char(3), '\u2026', 12)";
    }
    return sql;
}

}  // namespace

SearchResults SearchIndex::Search(std::string_view text, std::size_t limit, std::size_t withSnippets) const {
    SearchResults results;
    const std::string expression = MatchExpression(text);
    if (expression.empty()) return results;
    if (!EnsureFieldsFunction(db_)) {
        results.failed = true;
        return results;
    }
    auto fail = [&](int code) {
        NoteError(code);
        results.failed = true;
        return results;
    };
    // Rowid order is newest first: the first ones are listed without a
    // sort, and the matches after them are only counted, by a statement
    // that asks nothing of a row but that it is there. The meetings are
    // looked up one by one: joined in the same statement, the planner may
    // walk the meetings and ask the text index about each.
    Statement first(db_, "SELECT rowid, fields(texts) FROM texts WHERE texts MATCH ?1 ORDER BY rowid LIMIT ?2");
    Statement meeting(db_, "SELECT id, date, status, title, venue FROM meetings WHERE rowid = ?1");
    const auto cap = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
    first.bind(1, expression).bind(2, static_cast<std::int64_t>(std::min(limit, cap)));
    int code;
    while ((code = first.step()) == SQLITE_ROW) {
        Hit hit;
        hit.key = first.int64(0);
        hit.fields = static_cast<unsigned>(first.int64(1));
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
    if (results.hits.size() == limit) {
        Statement count(db_, "SELECT count(*) FROM texts WHERE texts MATCH ?1");
        code = count.bind(1, expression).step();
        if (code != SQLITE_ROW) return fail(code);
        results.total = static_cast<std::size_t>(count.int64(0));
    }
    FetchSnippets(text, results.hits.data(), std::min(withSnippets, results.hits.size()));
    return results;
}

bool SearchIndex::FetchSnippets(std::string_view text, Hit* hits, std::size_t count) const {
    if (count == 0) return true;
    const std::string expression = MatchExpression(text);
    if (expression.empty()) return false;
    // One pass over the rows from the first hit's to the last's (the hits
    // are in rowid order): the match is worked out once.
    Statement rows(db_, "SELECT rowid, " + SnippetColumns() +
                            " FROM texts WHERE texts MATCH ?1 AND rowid BETWEEN ?2 AND ?3 ORDER BY rowid");
    rows.bind(1, expression).bind(2, hits[0].key).bind(3, hits[count - 1].key);
    std::size_t next = 0;
    int code;
    while ((code = rows.step()) == SQLITE_ROW && next < count) {
        const std::int64_t key = rows.int64(0);
        while (next < count && hits[next].key < key) ++next;
        if (next == count || hits[next].key != key) continue;
        Hit& hit = hits[next++];
        for (int f = 0; f < kFieldCount; ++f)
            if (hit.fields & (1u << f)) hit.snippets[static_cast<std::size_t>(f)] = rows.text(f + 1);
        hit.hasSnippets = true;
    }
    NoteError(code);
    return code == SQLITE_DONE || code == SQLITE_ROW;
}

}  // namespace krx::search
