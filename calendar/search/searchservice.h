#pragma once
// The search index of the working folder for the program: built and checked
// against the folder on a thread of its own (with its own connection), then
// handed to the GUI thread, which searches it and keeps it in step with the
// store's notices. Until the first build is over, searches are answered
// with "still being built".
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "search/searchindex.h"
#include "storage/meetingstore.h"
#include "storage/storeobserver.h"

class QThread;

namespace krx {

class CSearchService : public QObject, public StoreObserver {
    Q_OBJECT
public:
    // `cacheFolder` holds the index files (DefaultCacheFolder() in the
    // program). Registers itself with `store`; the first build starts at once.
    CSearchService(MeetingStore* store, std::string cacheFolder, QObject* parent = nullptr);
    ~CSearchService() override;

    // The index is ready for searching (the first build is over).
    bool ready() const { return index_ != nullptr && !rebuilding_; }
    bool building() const { return worker_ != nullptr; }
    // The cache folder could not take the index: it lives in memory.
    bool inMemory() const { return index_ && index_->inMemory(); }
    // How far the build running now is (0 of 0 before it has counted).
    std::size_t builtCount() const { return done_; }
    std::size_t buildTotal() const { return total_; }

    // Empty results (and ready() false) while the index is being built.
    // The first hits come with their snippets, the rest fetch theirs when
    // shown. When `limit` hits are listed, the others are left to
    // CountMatches (the results are not `counted`).
    search::SearchResults Search(const QString& text, std::size_t limit) const;
    std::optional<std::size_t> CountMatches(const QString& text) const;
    bool FetchSnippets(const QString& text, search::Hit* hits, std::size_t count) const;

    // Waits for the build running now (tests).
    void WaitForBuild();

    void StoreChanged(const StoreNotice& notice) override;

signals:
    void progress(qulonglong done, qulonglong total);
    // A build or a check against the folder is over (`ok` false when the
    // folder or the index could not be read).
    void built(bool ok);
    // A meeting's texts in the index changed (a notice was applied).
    void indexChanged();
    // Why the index is kept in memory, or that it was made anew.
    void note(const QString& text);

private:
    void StartBuild();
    void OnBuilt(search::SearchIndex* index, bool ok);
    // Copies the index's log into its file on a thread of its own once the
    // log has grown long (the GUI thread's commits never do it).
    void CheckpointWhenDue();

    MeetingStore* store_;
    std::string cacheFolder_;
    std::string folder_;                          // the folder the index is of
    std::unique_ptr<search::SearchIndex> index_;  // the GUI thread's, once built
    QThread* worker_ = nullptr;
    QThread* checkpointer_ = nullptr;
    std::atomic<bool> cancel_{false};
    bool rebuilding_ = false;   // the folder changed: the old index answers no more
    bool buildAgain_ = false;   // a reload came while building
    std::vector<StoreNotice> pending_;  // notices heard while building
    std::size_t done_ = 0, total_ = 0;
};

}  // namespace krx
