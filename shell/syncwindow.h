#pragma once
// Tools > Synchronize with an account set: the sync runs on a worker thread
// (while this window keeps the program's windows from changing meetings),
// the window shows what is sent and received, Cancel stops after the
// meeting in flight, and the end shows the summary with the conflict
// copies, each opened by a double-click. At exit the window closes by
// itself once the sync ends or stops.
#include <QDialog>
#include <functional>
#include <string>

#include "shell/syncrunner.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace krx {

class CSyncWindow : public QDialog {
    Q_OBJECT
public:
    CSyncWindow(std::string folder, sync::DavOptions options, QWidget* parent = nullptr);

    // Starts the sync; the window's buttons and texts follow it.
    void Start();
    void PressCancel();
    bool isDone() const { return done_; }
    const sync::SyncResult& syncResult() const { return runner_->result(); }
    // The sync behind the window (for following the meetings it writes).
    CSyncRunner& runner() const { return *runner_; }
    // At exit: no summary to read; the window closes when the sync is over.
    void setClosesWhenDone(bool closes) { closesWhenDone_ = closes; }

    // What the window says now (progress, then the summary or the failure).
    QString statusText() const;
    QListWidget* conflictList() const { return conflicts_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Called with a conflict copy's id when the user double-clicks it.
    std::function<void(const std::string& id)> openMeeting;

protected:
    void reject() override;

private:
    void ShowProgress(qulonglong done, qulonglong planned, qulonglong sent, qulonglong received);
    void ShowResult();

    CSyncRunner* runner_;
    bool done_ = false;
    bool closesWhenDone_ = false;
    QLabel* status_;
    QProgressBar* bar_;
    QListWidget* conflicts_;
    QPushButton* cancel_;
};

// The summary line of a finished sync.
QString SyncSummaryText(const sync::SyncResult& result);

}  // namespace krx
