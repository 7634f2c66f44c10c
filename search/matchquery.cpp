#include "search/matchquery.h"

namespace krx::search {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void AddWords(std::string_view text, std::vector<std::string>& terms) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) terms.emplace_back(text.substr(start, i - start));
    }
}

std::string Trimmed(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

// Inside an FTS5 string only the double quote is special (doubled); the
// terms never hold one, but the rule costs nothing to keep.
void AppendQuoted(std::string& expression, std::string_view text) {
    expression += '"';
    for (char c : text) {
        if (c == '"') expression += '"';
        if (c != '\0') expression += c;
    }
    expression += '"';
}

}  // namespace

std::vector<std::string> QueryTerms(std::string_view text) {
    std::vector<std::string> terms;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('"', i);
        if (open == std::string_view::npos) {
            AddWords(text.substr(i), terms);
            break;
        }
        AddWords(text.substr(i, open - i), terms);
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos) {
            // The unbalanced quote is a blank; what follows it is plain words.
            AddWords(text.substr(open + 1), terms);
            break;
        }
        std::string phrase = Trimmed(text.substr(open + 1, close - open - 1));
        if (!phrase.empty()) terms.push_back(std::move(phrase));
        i = close + 1;
    }
    return terms;
}

std::string MatchExpression(std::string_view text, const WordsOfTerm& wordsOf) {
    std::string expression;
    for (const std::string& term : QueryTerms(text)) {
        // Spelled out: a term in brackets may not follow another without it.
        if (!expression.empty()) expression += " AND ";
        const std::optional<std::vector<std::string>> words = wordsOf ? wordsOf(term) : std::nullopt;
        if (words && !words->empty()) {
            expression += '(';
            for (std::size_t i = 0; i < words->size(); ++i) {
                if (i) expression += " OR ";
                AppendQuoted(expression, (*words)[i]);
            }
            expression += ')';
        } else {
            AppendQuoted(expression, term);
            expression += '*';
        }
    }
    return expression;
}

}  // namespace krx::search
