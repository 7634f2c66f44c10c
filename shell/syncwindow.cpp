/*
 * Shows a running sync and its outcome in one dialog. Progress and the end arrive as signals from
 * the runner, while cancelling goes back to it as a flag, so the window closes only after
 * ShowResult has set done_. That flag also decides what the single button and a close request
 * mean: stop the sync before it, dismiss the window after it.
 */
#include "shell/syncwindow.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/helptopic.h"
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
    // A stopped sync still reports its counts, for example "Stopped: 2 sent, 0 received, ...
    // Synchronize again to finish."
    if (result.cancelled) text = QStringLiteral("Stopped: ") + text + QStringLiteral(" Synchronize again to finish.");
    if (!s.errors.empty()) text += QStringLiteral("\n%1 meetings were not synchronized:").arg(s.errors.size());
    // Appended rather than passed through arg(), so a "%1" inside an error text stays as it is.
    for (const std::string& error : s.errors) text += QLatin1Char('\n') + QString::fromStdString(error);
    return text;
}

// The runner is a child of the window, so destroying the window also cancels the sync and waits
// for its worker.
CSyncWindow::CSyncWindow(std::string folder, sync::DavOptions options, QWidget* parent)
    : QDialog(parent), runner_(new CSyncRunner(std::move(folder), std::move(options), this)) {
    setWindowTitle(QStringLiteral("Synchronize"));
    SetHelpTopic(this, QStringLiteral("sync.html"));
    // Read back from the runner because the options parameter has been moved from; user name and
    // password are stripped from the address shown.
    status_ = new QLabel(
        QStringLiteral("Connecting to %1…").arg(runner_->options().collection.toString(QUrl::RemoveUserInfo)), this);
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
    connect(runner_, &CSyncRunner::progressed, this, &CSyncWindow::ShowProgress);
    connect(runner_, &CSyncRunner::finished, this, &CSyncWindow::ShowResult);
    connect(conflicts_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The row's text may be a title, so the id is taken from the item's data; without a
        // handler set, the double-click does nothing.
        if (openMeeting) openMeeting(item->data(Qt::UserRole).toString().toStdString());
    });
}

void CSyncWindow::Start() { runner_->Start(); }

// Only raises the runner's flag and returns at once; the window learns of the actual stop through
// ShowResult.
void CSyncWindow::PressCancel() {
    if (done_) return;
    runner_->Cancel();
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
    // While planned is 0 the range stays 0 to 0 and the bar keeps its busy look; with 3 of 10 done
    // it stands at 30%.
    bar_->setRange(0, int(planned));
    bar_->setValue(int(done));
    // After a cancel the bar still moves, but the stopping message must not be overwritten.
    if (!runner_->isCancelled())
        status_->setText(QStringLiteral("Meeting %1 of %2: %3 sent, %4 received").arg(done).arg(planned).arg(sent).arg(received));
}

void CSyncWindow::ShowResult() {
    // Set before accept(), so isDone() already holds for whoever reacts to the window closing.
    done_ = true;
    if (closesWhenDone_) {
        accept();
        return;
    }
    const sync::SyncResult& result = runner_->result();
    const std::vector<QString>& copyTitles = runner_->copyTitles();
    // Fills the bar whatever the last progress was, which also ends the busy look when none ever
    // came.
    bar_->setRange(0, 1);
    bar_->setValue(1);
    if (result.outcome != sync::SyncOutcome::Done) {
        status_->setText(ExplainSyncFailure(result.outcome, result.message));
    } else {
        status_->setText(SyncSummaryText(result));
    }
    const auto& copies = result.summary.conflictCopies;
    // Runs after a failure too, so copies made before it are still listed. Each pair holds the
    // original's id first and the copy's second; a copy without a title is shown by its id.
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const QString title = i < copyTitles.size() ? copyTitles[i] : QString();
        auto* item = new QListWidgetItem(title.isEmpty() ? QString::fromStdString(copies[i].second) : title, conflicts_);
        item->setToolTip(QStringLiteral("Meeting %1, a copy of %2: double-click to open it")
                             .arg(QString::fromStdString(copies[i].second), QString::fromStdString(copies[i].first)));
        item->setData(Qt::UserRole, QString::fromStdString(copies[i].second));
    }
    conflicts_->setVisible(conflicts_->count() > 0);
    cancel_->setText(QStringLiteral("Close"));
    // PressCancel may have disabled the button, and it now has to close the window.
    cancel_->setEnabled(true);
    cancel_->setDefault(true);
}

QString CSyncWindow::statusText() const { return status_->text(); }

}  // namespace krx
