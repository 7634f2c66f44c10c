// Answering a search: the matches in date order, their fields and snippets.
#include <sqlite3.h>

#include <algorithm>
#include <mutex>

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

struct Match {
    std::int64_t row;
    std::optional<std::int64_t> sortKey;
    std::string id;
};

// Newest first; meetings without a valid date after all others; equal
// dates by id, the later first.
bool Newer(const Match& a, const Match& b) {
    if (a.sortKey.has_value() != b.sortKey.has_value()) return a.sortKey.has_value();
    if (a.sortKey != b.sortKey) return *a.sortKey > *b.sortKey;
    return a.id > b.id;
}

std::string SnippetColumns() {
    std::string sql;
    for (int f = 0; f < kFieldCount; ++f)
        sql += ", snippet(texts, " + std::to_string(f) + ", char(2), char(3), '\u2026', 12)";
    return sql;
}

}  // namespace

SearchResults SearchIndex::Search(std::string_view text, std::size_t limit, bool snippets) const {
    SearchResults results;
    const std::string expression = MatchExpression(text);
    if (expression.empty()) return results;
    if (!EnsureFieldsFunction(db_)) {
        results.failed = true;
        return results;
    }
    std::vector<Match> matches;
    {
        Statement all(db_,
                      "SELECT m.rowid, m.sortkey, m.id FROM texts JOIN meetings m ON m.rowid = texts.rowid"
                      " WHERE texts MATCH ?1");
        all.bind(1, expression);
        int code;
        while ((code = all.step()) == SQLITE_ROW) {
            matches.push_back(Match{all.int64(0), all.isNull(1) ? std::nullopt : std::optional(all.int64(1)), all.text(2)});
        }
        NoteError(code);
        if (code != SQLITE_DONE) {
            results.failed = true;
            return results;
        }
    }
    results.total = matches.size();
    const std::size_t shown = std::min(limit, matches.size());
    std::partial_sort(matches.begin(), matches.begin() + static_cast<std::ptrdiff_t>(shown), matches.end(), Newer);
    matches.resize(shown);

    Statement one(db_, "SELECT m.id, m.date, m.status, m.title, m.venue, fields(texts)" +
                           (snippets ? SnippetColumns() : std::string()) +
                           " FROM texts JOIN meetings m ON m.rowid = texts.rowid"
                           " WHERE texts MATCH ?1 AND texts.rowid = ?2");
    results.hits.reserve(shown);
    for (const Match& match : matches) {
        one.bind(1, expression).bind(2, match.row);
        const int code = one.step();
        NoteError(code);
        if (code == SQLITE_ROW) {
            Hit hit;
            hit.id = one.text(0);
            hit.date = OleDateTime(one.real(1), static_cast<std::int32_t>(one.int64(2)));
            hit.title = one.text(3);
            hit.venue = one.text(4);
            hit.fields = static_cast<unsigned>(one.int64(5));
            if (snippets)
                for (int f = 0; f < kFieldCount; ++f)
                    if (hit.fields & (1u << f)) hit.snippets[static_cast<std::size_t>(f)] = one.text(6 + f);
            results.hits.push_back(std::move(hit));
        } else if (code != SQLITE_DONE) {
            results.failed = true;
        }
        one.reset();
    }
    return results;
}

}  // namespace krx::search
