// Answering a search: the matches newest first, their fields and snippets.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>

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
    {
        Statement count(db_, "SELECT count(*) FROM texts WHERE texts MATCH ?1");
        const int code = count.bind(1, expression).step();
        if (code != SQLITE_ROW) return fail(code);
        results.total = static_cast<std::size_t>(count.int64(0));
    }
    if (limit == 0 || results.total == 0) return results;
    // Rowid order is date order: the newest come first without a sort.
    Statement top(db_,
                  "SELECT t.rowid, fields(texts), m.id, m.date, m.status, m.title, m.venue FROM texts t"
                  " JOIN meetings m ON m.rowid = t.rowid WHERE texts MATCH ?1 ORDER BY t.rowid DESC LIMIT ?2");
    top.bind(1, expression).bind(2, static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX)));
    results.hits.reserve(std::min(limit, results.total));
    int code;
    while ((code = top.step()) == SQLITE_ROW) {
        Hit hit;
        hit.key = top.int64(0);
        hit.fields = static_cast<unsigned>(top.int64(1));
        hit.id = top.text(2);
        hit.date = OleDateTime(top.real(3), static_cast<std::int32_t>(top.int64(4)));
        hit.title = top.text(5);
        hit.venue = top.text(6);
        results.hits.push_back(std::move(hit));
    }
    if (code != SQLITE_DONE) return fail(code);
    for (std::size_t i = 0; i < std::min(withSnippets, results.hits.size()); ++i) FetchSnippets(text, results.hits[i]);
    return results;
}

bool SearchIndex::FetchSnippets(std::string_view text, Hit& hit) const {
    const std::string expression = MatchExpression(text);
    if (expression.empty()) return false;
    Statement one(db_, "SELECT " + SnippetColumns() + " FROM texts WHERE texts MATCH ?1 AND rowid = ?2");
    const int code = one.bind(1, expression).bind(2, hit.key).step();
    NoteError(code);
    if (code != SQLITE_ROW) return false;
    for (int f = 0; f < kFieldCount; ++f)
        if (hit.fields & (1u << f)) hit.snippets[static_cast<std::size_t>(f)] = one.text(f);
    hit.hasSnippets = true;
    return true;
}

}  // namespace krx::search
