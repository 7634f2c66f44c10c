#include "shell/syncwindow.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/syncconnection.h"
#include "storage/meetingstore.h"

namespace krx {

QString SyncSummaryText(const sync::SyncResult& result) {
    const sync::SyncSummary& s = result.summary;
    QString text = QStringLiteral("%1 sent, %2 received, %3 deleted here, %4 deleted on the server, %5 conflict copies.")
                       .arg(s.sent.size())
                       .arg(s.received.size())
                       .arg(s.deletedHere.size())
                       .arg(s.deletedThere.size())
                       .arg(s.conflictCopies.size());
    if (result.cancelled) text = QStringLiteral("Stopped: ") + text + QStringLiteral(" Synchronize again to finish.");
    if (!s.errors.empty()) text += QStringLiteral("\n%1 meetings were not synchronized:").arg(s.errors.size());
    for (const std::string& error : s.errors) text += QLatin1Char('\n') + QString::fromStdString(error);
    return text;
}

CSyncWindow::CSyncWindow(std::string folder, sync::DavOptions options, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), options_(std::move(options)) {
    setWindowTitle(QStringLiteral("Synchronize"));
    status_ = new QLabel(QStringLiteral("Connecting to %1…").arg(options_.collection.toString(QUrl::RemoveUserInfo)), this);
    status_->setObjectName(QStringLiteral("syncStatus"));
    status_->setWordWrap(true);
    status_->setMinimumWidth(380);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 0);  // busy until the work is planned
    conflicts_ = new QListWidget(this);
    conflicts_->setObjectName(QStringLiteral("conflictCopies"));
    conflicts_->setToolTip(QStringLiteral("Double-click a conflict copy to open it"));
    conflicts_->hide();
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(bar_);
    layout->addWidget(conflicts_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, [this] { done_ ? accept() : PressCancel(); });
    connect(this, &CSyncWindow::progressed, this, &CSyncWindow::ShowProgress, Qt::QueuedConnection);
    connect(this, &CSyncWindow::finishedSync, this, &CSyncWindow::ShowResult, Qt::QueuedConnection);
    connect(conflicts_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (openMeeting) openMeeting(item->data(Qt::UserRole).toString().toStdString());
    });
}

CSyncWindow::~CSyncWindow() {
    cancelled_ = true;
    thread_.quit();
    thread_.wait();
}

void CSyncWindow::Start() {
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
            sync::SyncOptions options;
            options.cancelled = [this] { return cancelled_.load(); };
            options.progress = [this](std::size_t done, std::size_t planned, const sync::SyncSummary& s) {
                emit progressed(done, planned, s.sent.size(), s.received.size());
            };
            result = sync::RunSync(store, client, options);
            for (const auto& copy : result.summary.conflictCopies) {
                const MeetingRecord* record = store.map().find(copy.second);
                copyTitles_.push_back(record ? QString::fromStdString(record->title) : QString());
            }
        }
        result_ = std::move(result);
        emit finishedSync();
    });
}

void CSyncWindow::PressCancel() {
    if (done_) return;
    cancelled_ = true;
    cancel_->setEnabled(false);
    status_->setText(QStringLiteral("Stopping after the meeting in flight…"));
}

void CSyncWindow::reject() {
    // Escape or the title bar's close while the sync runs stop it the same
    // way; the window stays until the meeting in flight is whole.
    if (!done_) {
        PressCancel();
        return;
    }
    QDialog::reject();
}

void CSyncWindow::ShowProgress(qulonglong done, qulonglong planned, qulonglong sent, qulonglong received) {
    if (done_) return;
    bar_->setRange(0, int(planned));
    bar_->setValue(int(done));
    if (!cancelled_)
        status_->setText(QStringLiteral("Meeting %1 of %2: %3 sent, %4 received").arg(done).arg(planned).arg(sent).arg(received));
}

void CSyncWindow::ShowResult() {
    thread_.quit();
    thread_.wait();
    done_ = true;
    bar_->setRange(0, 1);
    bar_->setValue(1);
    if (result_.outcome != sync::SyncOutcome::Done) {
        status_->setText(ExplainSyncFailure(result_.outcome, result_.message));
    } else {
        status_->setText(SyncSummaryText(result_));
    }
    const auto& copies = result_.summary.conflictCopies;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const QString title = i < copyTitles_.size() ? copyTitles_[i] : QString();
        auto* item = new QListWidgetItem(title.isEmpty() ? QString::fromStdString(copies[i].second) : title, conflicts_);
        item->setToolTip(QStringLiteral("Meeting %1, a copy of %2: double-click to open it")
                             .arg(QString::fromStdString(copies[i].second), QString::fromStdString(copies[i].first)));
        item->setData(Qt::UserRole, QString::fromStdString(copies[i].second));
    }
    conflicts_->setVisible(conflicts_->count() > 0);
    cancel_->setText(QStringLiteral("Close"));
    cancel_->setEnabled(true);
    cancel_->setDefault(true);
}

QString CSyncWindow::statusText() const { return status_->text(); }

}  // namespace krx
