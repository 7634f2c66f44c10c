#pragma once
// What the user types in the search field, turned into an FTS5 match
// expression that can never be read as query syntax: every word becomes a
// quoted string with a prefix star, so `*`, `-`, `:`, `^`, brackets and the
// operator words (AND, OR, NOT, NEAR) are only ever text.
#include <string>
#include <string_view>
#include <vector>

namespace krx::search {

// The words of a query: single words, and the runs between a pair of double
// quotes, kept as phrases (their words must stand next to each other, in
// that order). A double quote without a partner counts as a blank.
std::vector<std::string> QueryTerms(std::string_view text);

// The FTS5 expression for `text`: every term must match the start of a word
// (a phrase's last word as a prefix, the others whole). Empty when the text
// holds no term.
std::string MatchExpression(std::string_view text);

}  // namespace krx::search
