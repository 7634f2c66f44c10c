#pragma once
// What the user types in the search field, turned into an FTS5 match
// expression that can never be read as query syntax: every word becomes a
// quoted string with a prefix star, so `*`, `-`, `:`, `^`, brackets and the
// operator words (AND, OR, NOT, NEAR) are only ever text.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krx::search {

// The words of a query: single words, and the runs between a pair of double
// quotes, kept as phrases (their words must stand next to each other, in
// that order). A double quote without a partner counts as a blank.
std::vector<std::string> QueryTerms(std::string_view text);

// The words of the index a term stands for, when it is better searched as
// those words than as a prefix (see WordsStartedBy); nullopt when not.
using WordsOfTerm = std::function<std::optional<std::vector<std::string>>(const std::string& term)>;

// The FTS5 expression for `text`: every term must match the start of a word
// (a phrase's last word as a prefix, the others whole); a term `wordsOf`
// gives words for matches one of them. Empty when the text holds no term.
std::string MatchExpression(std::string_view text, const WordsOfTerm& wordsOf = {});

}  // namespace krx::search
