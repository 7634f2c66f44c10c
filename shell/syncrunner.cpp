/*
 * Runs one sync on a worker thread and hands its outcome back to the thread that owns the runner.
 * Start posts a single job to the worker; the job fills result_ and copyTitles_ and then emits
 * workEnded. That signal is queued to End, which joins the worker before setting done_, so both
 * fields can be read without a lock once isDone() is true.
 */
#include "shell/syncrunner.h"

#include "storage/meetingstore.h"
#include "storage/storeobserver.h"

namespace krx {
namespace {

// Names every meeting the sync writes through its store.
class WrittenMeetings : public StoreObserver {
public:
    explicit WrittenMeetings(CSyncRunner& runner) : runner_(runner) {}
    void StoreChanged(const StoreNotice& notice) override {
        // Emitted on the worker thread; a reload is left out because it concerns no single
        // meeting.
        if (notice.change != StoreChange::Reloaded) emit runner_.meetingWritten(QString::fromStdString(notice.meetingId));
    }

private:
    CSyncRunner& runner_;
};

}  // namespace

CSyncRunner::CSyncRunner(std::string folder, sync::DavOptions options, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), options_(std::move(options)) {
    // Queued, because the signal comes from the worker and End waits for that thread, which cannot
    // wait for itself.
    connect(this, &CSyncRunner::workEnded, this, &CSyncRunner::End, Qt::QueuedConnection);
}

CSyncRunner::~CSyncRunner() {
    // Set before waiting: quit() only takes effect once the job returns to the worker's event
    // loop.
    cancelled_ = true;
    thread_.quit();
    thread_.wait();
}

void CSyncRunner::Start() {
    if (started_) return;
    started_ = true;
    // The client and the store live on the worker: the client's requests
    // run their own event loops on the thread that owns it.
    QObject* work = new QObject;
    work->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, work, &QObject::deleteLater);
    thread_.start();
    QMetaObject::invokeMethod(work, [this] {
        sync::SyncResult result;
        sync::DavClient client(options_);
        MeetingStore store([folder = folder_] { return folder; });
        if (!client.setupError().isEmpty()) {
            result.outcome = sync::SyncOutcome::LocalFailure;
            result.message = client.setupError();
        } else {
            store.LoadAll();
            WrittenMeetings written(*this);
            store.AddObserver(&written);
            sync::SyncOptions options;
            options.cancelled = [this] { return cancelled_.load(); };
            options.progress = [this](std::size_t done, std::size_t planned, const sync::SyncSummary& s) {
                emit progressed(done, planned, s.sent.size(), s.received.size());
            };
            result = sync::RunSync(store, client, options);
            store.RemoveObserver(&written);
            for (const auto& copy : result.summary.conflictCopies) {
                const MeetingRecord* record = store.map().find(copy.second);
                // A copy not found still adds an empty title, so index i here matches
                // conflictCopies[i].
                copyTitles_.push_back(record ? QString::fromStdString(record->title) : QString());
            }
        }
        result_ = std::move(result);
        emit workEnded();
    });
}

void CSyncRunner::End() {
    thread_.quit();
    thread_.wait();
    done_ = true;
    emit finished();
}

}  // namespace krx
