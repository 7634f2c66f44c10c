#include "shell/folderload.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>

#include <cstring>
#include <dirent.h>

namespace krx {

namespace {
// A meeting file takes some tens of microseconds to read on a busy machine:
// this many take about half a second.
std::size_t g_backgroundFiles = 5000;
constexpr int kPollMs = 100;
}  // namespace

std::size_t BackgroundLoadFiles() { return g_backgroundFiles; }
void SetBackgroundLoadFiles(std::size_t files) { g_backgroundFiles = files; }

bool LoadInBackground(const std::string& directory) {
    DIR* folder = ::opendir(directory.c_str());
    if (!folder) return false;
    std::size_t count = 0;
    while (count < g_backgroundFiles) {
        const dirent* entry = ::readdir(folder);
        if (!entry) break;
        const std::size_t length = std::strlen(entry->d_name);
        // Counted roughly (any name ending in .mtg): only the size matters.
        if (length >= 4 && ::strcasecmp(entry->d_name + length - 4, ".mtg") == 0) ++count;
    }
    ::closedir(folder);
    return count >= g_backgroundFiles;
}

CFolderLoad::CFolderLoad(const std::string& directory, QObject* parent)
    : QObject(parent), directory_(directory), loader_([this] { return directory_; }) {
    loader_.setLoadProgress([this](std::size_t done, std::size_t total) {
        done_.store(done);
        total_.store(total);
        return !stop_.load();
    });
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &CFolderLoad::poll);
    poll_->start();
    thread_ = std::thread([this] {
        loader_.LoadAll();
        finished_.store(true);
        // Told at once rather than at the next poll.
        QMetaObject::invokeMethod(this, &CFolderLoad::poll, Qt::QueuedConnection);
    });
}

CFolderLoad::~CFolderLoad() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
}

void CFolderLoad::poll() {
    if (!poll_->isActive()) return;  // told already
    if (finished_.load()) {
        poll_->stop();
        if (thread_.joinable()) thread_.join();
        emit completed();
        return;
    }
    emit progressed(done_.load(), total_.load());
}

QString LoadProgressText(std::size_t done, std::size_t total) {
    const QLocale locale;
    return QStringLiteral("Loading meetings\u2026 %1 of %2")
        .arg(locale.toString(static_cast<qulonglong>(done)), locale.toString(static_cast<qulonglong>(total)));
}

CLoadProgress::CLoadProgress(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    // Room for the longest count up front, so the bar does not move as the
    // numbers grow.
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(LoadProgressText(9999999, 9999999)));
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(160);
    bar_->setMaximumHeight(14);
    row->addWidget(label_);
    row->addWidget(bar_);
    setProgress(0, 0);
}

void CLoadProgress::setProgress(std::size_t done, std::size_t total) {
    label_->setText(LoadProgressText(done, total));
    // Before the folder is listed the total is unknown: a busy bar.
    bar_->setRange(0, total == 0 ? 0 : 1000);
    if (total != 0) bar_->setValue(static_cast<int>(done * 1000 / total));
}

QString CLoadProgress::text() const { return label_->text(); }

}  // namespace krx
