#pragma once
// Tools > Synchronize with an account set: the sync runs on a worker thread
// (its own client and its own store of the working folder, while this
// window keeps the program's windows from changing meetings), the window
// shows what is sent and received, Cancel stops after the meeting in
// flight, and the end shows the summary with the conflict copies, each
// opened by a double-click.
#include <QDialog>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "sync/davclient.h"
#include "sync/syncengine.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace krx {

class CSyncWindow : public QDialog {
    Q_OBJECT
public:
    CSyncWindow(std::string folder, sync::DavOptions options, QWidget* parent = nullptr);
    ~CSyncWindow() override;

    // Starts the sync; the window's buttons and texts follow it.
    void Start();
    void PressCancel();
    bool isDone() const { return done_; }
    const sync::SyncResult& syncResult() const { return result_; }

    // What the window says now (progress, then the summary or the failure).
    QString statusText() const;
    QListWidget* conflictList() const { return conflicts_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Called with a conflict copy's id when the user double-clicks it.
    std::function<void(const std::string& id)> openMeeting;

signals:
    void progressed(qulonglong done, qulonglong planned, qulonglong sent, qulonglong received);
    void finishedSync();

protected:
    void reject() override;

private:
    void ShowProgress(qulonglong done, qulonglong planned, qulonglong sent, qulonglong received);
    void ShowResult();

    std::string folder_;
    sync::DavOptions options_;
    QThread thread_;
    std::atomic<bool> cancelled_{false};
    bool done_ = false;
    sync::SyncResult result_;
    std::vector<QString> copyTitles_;  // of the conflict copies, in the summary's order
    QLabel* status_;
    QProgressBar* bar_;
    QListWidget* conflicts_;
    QPushButton* cancel_;
};

// The summary line of a finished sync.
QString SyncSummaryText(const sync::SyncResult& result);

}  // namespace krx
