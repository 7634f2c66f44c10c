#pragma once
// One synchronization of the working folder on a worker thread: its own
// client and its own store of the folder, so the program stays usable. It
// tells what it sends and receives, names each meeting it writes here as
// soon as it is written (the program's store reads that one again), and
// stops after the meeting in flight when cancelled.
#include <QObject>
#include <QThread>
#include <atomic>
#include <string>
#include <vector>

#include "sync/davclient.h"
#include "sync/syncengine.h"

namespace krx {

class CSyncRunner : public QObject {
    Q_OBJECT
public:
    CSyncRunner(std::string folder, sync::DavOptions options, QObject* parent = nullptr);
    // Cancels a sync still running and waits for the meeting in flight.
    ~CSyncRunner() override;

    void Start();
    void Cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isRunning() const { return started_ && !done_; }
    bool isDone() const { return done_; }
    const std::string& folder() const { return folder_; }
    const sync::DavOptions& options() const { return options_; }
    // Once done: what the sync did, and the titles of its conflict copies
    // (in the summary's order).
    const sync::SyncResult& result() const { return result_; }
    const std::vector<QString>& copyTitles() const { return copyTitles_; }

signals:
    void progressed(qulonglong done, qulonglong planned, qulonglong sent, qulonglong received);
    void meetingWritten(const QString& id);
    void finished();
    // From the worker: the work is over (`finished` follows on this object's thread).
    void workEnded();

private:
    void End();

    std::string folder_;
    sync::DavOptions options_;
    QThread thread_;
    std::atomic<bool> cancelled_{false};
    bool started_ = false;
    bool done_ = false;
    sync::SyncResult result_;
    std::vector<QString> copyTitles_;
};

}  // namespace krx
