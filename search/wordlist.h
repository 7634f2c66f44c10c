#pragma once
// Every word the text index holds, in a table of its own: a query word
// that starts only a few of them is searched as those words, which the
// index answers from their own lists, instead of as a prefix, for which it
// gathers and merges the lists of every word it starts at each search.
//
// Words are cut from texts by the text index's own tokenizer, so the list
// holds exactly the words the index does (and words of meetings since
// changed or removed: a word too many costs nothing).
#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace krx::search {

class Tokenizer {
public:
    // The text index's tokenizer, from connection `db`. A tokenizer is used
    // by one thread at a time; each thread makes its own.
    explicit Tokenizer(sqlite3* db);
    ~Tokenizer();
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;
    bool ok() const { return instance_ != nullptr; }

    // The words of a text as the index stores them; of a query word, as
    // the index looks them up (`query`).
    void Words(std::string_view text, bool query, const std::function<void(std::string_view)>& take) const;

private:
    struct Module;
    Module* module_ = nullptr;
    void* instance_ = nullptr;
};

struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The distinct words of many texts. Most words of a text are ones seen a
// moment ago: those are found in a small table of recent ones that stays
// in the processor's cache, not in the whole set. Each place of that table
// holds two words in one cache line, the one found last first: two common
// words that fall on one place then both stay, where with one word a place
// they would push each other out and send every look to the whole set.
class WordSet {
public:
    void Add(std::string_view word);
    const std::unordered_set<std::string, WordHash, std::equal_to<>>& all() const { return all_; }

private:
    // A short word is kept in its slot itself, so that finding it there
    // needs no look into the set.
    struct Recent {
        std::size_t hash = 0;
        unsigned char size = 0;  // 0: empty, or a word too long to keep here
        char word[23] = {};
    };
    struct alignas(64) Place {
        Recent way[2];
    };
    std::unordered_set<std::string, WordHash, std::equal_to<>> all_;
    std::vector<Place> recent_ = std::vector<Place>(std::size_t{1} << 13);
};

// Adds the words of `text` to `words`.
void CollectWords(const Tokenizer& tokenizer, std::string_view text, WordSet& words);

// Writes `words` into the list (inside the caller's transaction).
bool StoreWords(sqlite3* db, const WordSet& words);

// The words of the list that `word` (one word as typed) starts, when it
// is a single word of the index longer than the prefixes the index keeps
// lists of, and starts at most `most` of them; nullopt otherwise.
std::optional<std::vector<std::string>> WordsStartedBy(sqlite3* db, const Tokenizer& tokenizer, std::string_view word,
                                                       std::size_t most);

}  // namespace krx::search
