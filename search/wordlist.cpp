/*
 * Cuts texts into words with FTS5's own tokenizer, gathers the distinct ones in memory, writes
 * them to the words table and later finds which of them a typed word starts. CollectWords hands
 * each token to WordSet::Add, StoreWords writes the finished set, and WordsStartedBy reads the
 * table back as a range. Without a tokenizer instance no tokens come out, so nothing is collected
 * and a lookup gives nullopt.
 */
#include "search/wordlist.h"

#include <algorithm>
#include <cstring>

#include "search/statement.h"

namespace krx::search {
namespace {

// Words of this many letters or fewer are looked up in the index's own
// lists of word starts (see the schema's prefix option).
constexpr std::size_t kIndexedStart = 2;

// The context is the caller's `take` function as a bare pointer; it need only outlive the
// xTokenize call, which makes its callbacks before it returns.
int TakeToken(void* context, int, const char* token, int size, int, int) {
    (*static_cast<const std::function<void(std::string_view)>*>(context))(
        std::string_view(token, static_cast<std::size_t>(size)));
    return SQLITE_OK;
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "é" is two bytes but one
// letter.
std::size_t Letters(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

struct Tokenizer::Module {
    fts5_tokenizer calls{};
};

Tokenizer::Tokenizer(sqlite3* db) {
    fts5_api* api = FtsApi(db);
    void* userData = nullptr;
    auto* module = new Module;
    // As the schema's tokenize option says.
    const char* args[] = {"remove_diacritics", "2"};
    Fts5Tokenizer* instance = nullptr;
    if (api && api->xFindTokenizer(api, "unicode61", &userData, &module->calls) == SQLITE_OK &&
        module->calls.xCreate(userData, args, 2, &instance) == SQLITE_OK) {
        // Both are set together or not at all, so ok() can test the instance alone.
        module_ = module;
        instance_ = instance;
    } else {
        delete module;
    }
}

Tokenizer::~Tokenizer() {
    // The instance goes first, because xDelete is read from the module.
    if (instance_) module_->calls.xDelete(static_cast<Fts5Tokenizer*>(instance_));
    delete module_;
}

void Tokenizer::Words(std::string_view text, bool query, const std::function<void(std::string_view)>& take) const {
    if (!instance_ || text.empty()) return;
    const int flags = query ? FTS5_TOKENIZE_QUERY | FTS5_TOKENIZE_PREFIX : FTS5_TOKENIZE_DOCUMENT;
    module_->calls.xTokenize(static_cast<Fts5Tokenizer*>(instance_), const_cast<std::function<void(std::string_view)>*>(&take),
                             flags, text.data(), static_cast<int>(text.size()), TakeToken);
}

void WordSet::Add(std::string_view word) {
    const std::size_t hash = WordHash{}(word);
    // The table's size is a power of two (8192), so the mask takes the hash's low 13 bits as the
    // place.
    Place& place = recent_[hash & (recent_.size() - 1)];
    auto holds = [&](const Recent& r) {
        return r.hash == hash && r.size == word.size() && std::memcmp(r.word, word.data(), word.size()) == 0;
    };
    if (holds(place.way[0])) return;
    if (holds(place.way[1])) {
        std::swap(place.way[0], place.way[1]);
        return;
    }
    if (all_.find(word) == all_.end()) all_.emplace(word);
    // Words over 23 bytes are looked up in the set each time. A shorter one pushes the first way's
    // word to the second, whose own word is dropped from the table but stays in the set.
    if (word.size() > 0 && word.size() <= sizeof place.way[0].word) {
        place.way[1] = place.way[0];
        Recent& recent = place.way[0];
        recent.hash = hash;
        recent.size = static_cast<unsigned char>(word.size());
        std::memcpy(recent.word, word.data(), word.size());
    }
}

void CollectWords(const Tokenizer& tokenizer, std::string_view text, WordSet& words) {
    tokenizer.Words(text, false, [&words](std::string_view word) { words.Add(word); });
}

bool StoreWords(sqlite3* db, const WordSet& words) {
    // In order: the table's tree grows at its end.
    std::vector<const std::string*> sorted;
    sorted.reserve(words.all().size());
    for (const std::string& w : words.all()) sorted.push_back(&w);
    std::sort(sorted.begin(), sorted.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    Statement add(db, "INSERT OR IGNORE INTO words(word) VALUES(?1)");
    for (const std::string* w : sorted) {
        const int code = add.bind(1, *w).step();
        // SQLite refuses to bind to a statement that has been stepped and not reset.
        add.reset();
        if (code != SQLITE_DONE) return false;
    }
    return true;
}

std::optional<std::vector<std::string>> WordsStartedBy(sqlite3* db, const Tokenizer& tokenizer, std::string_view word,
                                                       std::size_t most) {
    std::vector<std::string> tokens;
    tokenizer.Words(word, true, [&tokens](std::string_view t) { tokens.emplace_back(t); });
    // A typed word can fall into several tokens: "e-mail" gives two, and so nullopt.
    if (tokens.size() != 1 || Letters(tokens[0]) <= kIndexedStart) return std::nullopt;
    // Every word starting with the token sorts from the token itself up to
    // the token followed by a byte no UTF-8 text holds.
    Statement started(db, "SELECT word FROM words WHERE word >= ?1 AND word < ?2 LIMIT ?3");
    // One row more than allowed is asked for: with `most` at 50, a 51st row shows that there are
    // too many.
    started.bind(1, tokens[0]).bind(2, tokens[0] + '\xff').bind(3, static_cast<std::int64_t>(most + 1));
    std::vector<std::string> words;
    int code;
    while ((code = started.step()) == SQLITE_ROW) words.push_back(started.text(0));
    if (code != SQLITE_DONE || words.size() > most) return std::nullopt;
    return words;
}

}  // namespace krx::search
