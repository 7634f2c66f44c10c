#include "calendar/search/searchservice.h"

#include <QCoreApplication>
#include <QThread>

#include "search/indexfollower.h"

namespace krx {

CSearchService::CSearchService(MeetingStore* store, std::string cacheFolder, QObject* parent)
    : QObject(parent), store_(store), cacheFolder_(std::move(cacheFolder)) {
    store_->AddObserver(this);
    StartBuild();
}

CSearchService::~CSearchService() {
    store_->RemoveObserver(this);
    cancel_ = true;
    buildAgain_ = false;
    // Whoever listens may be gone already (the window's other children).
    blockSignals(true);
    if (worker_) {
        worker_->wait();
        // The handover of the index made so far, so that it is freed.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    delete worker_;
    if (checkpointer_) {
        checkpointer_->wait();
        delete checkpointer_;
    }
}

void CSearchService::WaitForBuild() {
    while (worker_) {
        worker_->wait();
        // The handover is a queued call; take it now.
        QCoreApplication::sendPostedEvents(this);
    }
}

void CSearchService::StartBuild() {
    const std::string folder = store_->workingDirectory();
    if (folder != folder_) {
        // Another working folder: the index of the old one answers no more.
        rebuilding_ = index_ != nullptr;
        folder_ = folder;
    }
    cancel_ = false;
    buildAgain_ = false;
    done_ = total_ = 0;
    const std::string path = search::IndexPathFor(folder, cacheFolder_);
    worker_ = QThread::create([this, folder, path] {
        auto index = std::make_unique<search::SearchIndex>(path);
        const bool ok = index->Sync(folder, [this](std::size_t done, std::size_t total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] {
                    done_ = done;
                    total_ = total;
                    emit progress(done, total);
                },
                Qt::QueuedConnection);
            return !cancel_.load();
        });
        search::SearchIndex* made = index.release();
        // The object outlives this thread: the GUI thread takes it (or drops
        // it when the service is gone).
        if (!QMetaObject::invokeMethod(this, [this, made, ok] { OnBuilt(made, ok); }, Qt::QueuedConnection))
            delete made;
    });
    worker_->start(QThread::LowPriority);
}

void CSearchService::OnBuilt(search::SearchIndex* made, bool ok) {
    std::unique_ptr<search::SearchIndex> index(made);
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    if (cancel_ && !buildAgain_) return;  // the service is going
    if (buildAgain_ || store_->workingDirectory() != folder_) {
        // A reload (or another folder) while building: check once more.
        pending_.clear();
        StartBuild();
        return;
    }
    index_ = std::move(index);
    index_->LeaveCheckpointsToOthers();
    rebuilding_ = false;
    if (!index_->note().empty()) emit note(QString::fromStdString(index_->note()));
    // What the store did meanwhile is read from the files now.
    for (const StoreNotice& n : pending_) search::IndexFollower::Apply(*index_, *store_, n);
    pending_.clear();
    emit built(ok);
}

void CSearchService::StoreChanged(const StoreNotice& notice) {
    if (notice.change == StoreChange::Reloaded) {
        // The folder read again (or another folder): checked on the thread.
        if (worker_) {
            buildAgain_ = true;
            cancel_ = true;
        } else {
            StartBuild();
        }
        return;
    }
    if (worker_ || !index_) {
        pending_.push_back(notice);
        return;
    }
    search::IndexFollower::Apply(*index_, *store_, notice);
    CheckpointWhenDue();
    emit indexChanged();
}

void CSearchService::CheckpointWhenDue() {
    // As often as a connection would copy the log itself.
    constexpr std::size_t kCheckpointFrames = 1000;
    if (checkpointer_ || !index_ || index_->inMemory() || index_->walFrames() < kCheckpointFrames) return;
    checkpointer_ = QThread::create([path = index_->path()] { search::SearchIndex::Checkpoint(path); });
    connect(checkpointer_, &QThread::finished, this, [this] {
        checkpointer_->wait();
        delete checkpointer_;
        checkpointer_ = nullptr;
    });
    checkpointer_->start(QThread::LowPriority);
}

search::SearchResults CSearchService::Search(const QString& text, std::size_t limit) const {
    if (!ready()) return {};
    // About a screenful; the model asks for the others as they are shown.
    constexpr std::size_t kFirstSnippets = 60;
    return index_->Search(text.toStdString(), limit, kFirstSnippets, search::SearchIndex::Count::Later);
}

std::optional<std::size_t> CSearchService::CountMatches(const QString& text) const {
    if (!ready()) return std::nullopt;
    return index_->CountMatches(text.toStdString());
}

bool CSearchService::FetchSnippets(const QString& text, search::Hit* hits, std::size_t count) const {
    return ready() && index_->FetchSnippets(text.toStdString(), hits, count);
}

}  // namespace krx
