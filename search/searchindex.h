#pragma once
// The full-text index of one working folder: every text of every meeting
// (the meeting's own fields and its agenda, attendee, minute and todo
// texts) in an SQLite FTS5 table, kept in the user's cache folder. The
// meeting files stay the truth: the index is checked against them and
// brought up to date, and whatever is wrong with it (missing, damaged,
// another schema) is remade from them.
//
// One object is one connection; it is used from one thread at a time. Two
// connections (two programs, or a builder thread beside the one searching)
// may share the file: it is kept in WAL mode and every writer waits a while
// for the others.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/meetingtexts.h"
#include "storage/oledate.h"

struct sqlite3;

namespace krx::search {

class Tokenizer;

// The index file of the working folder `folder`: one file per folder in
// `cacheFolder` (named by a hash of the folder's absolute path).
std::string IndexPathFor(const std::string& folder, const std::string& cacheFolder);
// $XDG_CACHE_HOME/kestrix, else ~/.cache/kestrix.
std::string DefaultCacheFolder();

struct Hit {
    std::int64_t key = 0;  // the meeting's row in the index
    std::string id;
    OleDateTime date;
    std::string title;  // UTF-8
    std::string venue;
    unsigned fields = 0;  // bit (1 << Field) for each field the words matched in
    // For each matched field, a short piece of it around the matches, the
    // matched words between kMarkOpen and kMarkClose (once fetched).
    std::array<std::string, kFieldCount> snippets;
    bool hasSnippets = false;
};

struct SearchResults {
    std::size_t total = 0;   // every meeting that matches (once counted)
    bool counted = true;     // false: `total` is only the hits listed, more match
    std::vector<Hit> hits;   // newest first (undated last), at most the limit asked for
    bool failed = false;     // the index could not be read
};

// How far a rebuild is; false from the callback stops it (what is done so
// far is kept, the next Sync goes on from there).
using Progress = std::function<bool(std::size_t done, std::size_t total)>;

class SearchIndex {
public:
    inline static const std::string kInMemory = ":memory:";

    // Opens the index at `path` (kInMemory for one in memory), making its
    // folder when missing. A missing file is made by the first Sync, which
    // builds it whole beside its place and then moves it there (until then
    // the index is empty); a file that is not an index of this program's
    // version, or is damaged, is removed and made the same way. When the
    // folder cannot be written or the file is locked the index lives in
    // memory.
    explicit SearchIndex(const std::string& path);
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    bool inMemory() const { return inMemory_; }
    // Why the index is in memory, or that it was remade; empty otherwise.
    const std::string& note() const { return note_; }
    const std::string& path() const { return path_; }

    // How Sync knows what changed: every meeting and item file's size, time
    // and inode compared with what the index holds; or, first, the folder's
    // own time: every save replaces a file whole, which changes the folder,
    // so a folder unchanged since a complete check needs no other look (a
    // file rewritten in place by another program is only seen by the next
    // check of every file).
    enum class Check { EveryFile, FolderFirst };

    // Brings the index up to date with `folder`: meetings whose files are
    // gone are dropped, new ones and those with a file of another size or
    // time read. False when the folder cannot be listed, the index cannot
    // be written or `progress` stopped it.
    bool Sync(const std::string& folder, const Progress& progress = {}, Check check = Check::EveryFile);
    // Reads meeting file `fileName` of `folder` and its item files again
    // (after the meeting or an item file was written); a file that is gone
    // or holds no meeting takes its meeting out.
    bool UpdateMeeting(const std::string& folder, const std::string& fileName);
    bool RemoveMeeting(std::string_view id);

    // The meetings matching `text` (see MatchExpression), newest first; the
    // first `limit` of them with their fields, the first `withSnippets` of
    // those with their snippets too. With Count::Later, when more than
    // `limit` meetings match the others are not counted (see CountMatches):
    // a screen lists the first ones at once and says how many there are
    // right after.
    enum class Count { Now, Later };
    SearchResults Search(std::string_view text, std::size_t limit, std::size_t withSnippets = 0,
                         Count count = Count::Now) const;
    // How many meetings match `text`; nullopt when the index cannot be read.
    std::optional<std::size_t> CountMatches(std::string_view text) const;
    // Fetches the snippets of `count` hits of one search for `text`, in
    // the order the search gave them (one look at the index for all).
    bool FetchSnippets(std::string_view text, Hit* hits, std::size_t count) const;

    // Copying the write-ahead log into the index file (and flushing both)
    // takes tens of milliseconds every thousand pages written. A connection
    // that answers the user hands that to others: after this call its own
    // commits never copy the log, and walFrames() says how long the log has
    // grown, for the owner to have Checkpoint run on another thread.
    void LeaveCheckpointsToOthers();
    std::size_t walFrames() const { return walFrames_; }
    // Copies the log of the index file at `path` into it, on a connection of
    // its own, without waiting for readers or writers (the rest is copied
    // next time). False when the file cannot be opened or copied now.
    static bool Checkpoint(const std::string& path);

    std::size_t meetingCount() const;
    // Whether the index has been brought up to date with a folder at least
    // once (a fresh or remade index has not).
    bool isBuilt() const;

private:
    // `deferNew`: a missing file is not made here but by the first Sync,
    // which builds it whole under another name first (see BuildFresh).
    bool Open(bool deferNew);
    bool OpenFile();
    void OpenInMemory(std::string why);
    bool CreateSchema();
    // True when built whole, false when stopped, nothing when it could not
    // be built so (the index left open for filling the ordinary way).
    std::optional<bool> BuildFresh(const std::string& folder, const Progress& progress);
    // The FTS5 expression for what the user typed (see MatchExpression).
    std::string Expression(std::string_view text) const;
    void Close();
    void Remake(std::string why);
    bool Exec(const char* sql);
    void NoteError(int code) const;
    // The connection's own checkpoints: after every thousand pages, or none
    // when they are left to others.
    void SetCheckpointing();
    friend struct SpacedCheckpoints;

    std::string path_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    // The file is not made yet: until then an empty index in memory answers.
    bool unmade_ = false;
    std::string note_;
    bool checkpointsElsewhere_ = false;
    std::size_t walFrames_ = 0;
    mutable bool damaged_ = false;  // a statement found the file damaged: remade at the next Sync
    mutable std::unique_ptr<Tokenizer> tokenizer_;  // for query words, made when first needed
};

}  // namespace krx::search
