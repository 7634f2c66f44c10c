#pragma once
// Loading a large meetings folder without keeping the window waiting: the
// files are read on a thread of their own into a second store over the same
// folder, and the program's store takes the meetings once all are read. The
// status bar shows how far the load has come meanwhile.
#include <QObject>
#include <QWidget>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "storage/meetingstore.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace krx {

// True when the folder holds so many meeting files that reading them would
// keep the window from showing for a noticeable time (more than about half
// a second): listing stops as soon as that many are counted.
bool LoadInBackground(const std::string& directory);
// The count from which a folder is loaded in the background (tests lower it).
std::size_t BackgroundLoadFiles();
void SetBackgroundLoadFiles(std::size_t files);

class CFolderLoad : public QObject {
    Q_OBJECT
public:
    // Starts reading `directory` at once.
    CFolderLoad(const std::string& directory, QObject* parent = nullptr);
    // Stops the reading (the meetings read so far are dropped) and waits for it.
    ~CFolderLoad() override;

    bool finished() const { return finished_.load(); }
    std::size_t done() const { return done_.load(); }
    std::size_t total() const { return total_.load(); }
    // The second store, whole once finished(): for the program's store to take.
    MeetingStore& loaded() { return loader_; }

signals:
    // How far the reading has come, a few times a second.
    void progressed(std::size_t done, std::size_t total);
    // Every file is read; the slot may destroy this object.
    void completed();

private:
    void poll();

    std::string directory_;
    MeetingStore loader_;
    std::atomic<std::size_t> done_{0}, total_{0};
    std::atomic<bool> finished_{false}, stop_{false};
    QTimer* poll_ = nullptr;
    std::thread thread_;
};

// The status bar's "Loading meetings… 41,200 of 100,000" with a bar.
class CLoadProgress : public QWidget {
    Q_OBJECT
public:
    explicit CLoadProgress(QWidget* parent = nullptr);
    void setProgress(std::size_t done, std::size_t total);
    QString text() const;

private:
    QLabel* label_;
    QProgressBar* bar_;
};

QString LoadProgressText(std::size_t done, std::size_t total);

}  // namespace krx
