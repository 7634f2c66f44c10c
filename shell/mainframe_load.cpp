// A large folder read in the background: the frame shows at once with the
// load's progress in the status bar, the calendar fills when every meeting
// is read, and the commands that need the meetings are off until then.
#include <QStatusBar>

#include "shell/folderload.h"
#include "shell/mainframe.h"

namespace krx {

void CMainFrame::StartBackgroundLoad() {
    // What the store held (another folder's meetings) goes at once: the
    // calendar shows nothing rather than meetings that are not there.
    if (!store_->map().empty()) {
        MeetingStore nothing([] { return std::string(); });
        store_->TakeLoaded(nothing);
    }
    folderLoad_ = new CFolderLoad(store_->workingDirectory(), this);
    if (!loadProgress_) {
        loadProgress_ = new CLoadProgress(statusBar());
        statusBar()->addWidget(loadProgress_);
    }
    loadProgress_->setProgress(0, 0);
    loadProgress_->setVisible(true);
    connect(folderLoad_, &CFolderLoad::progressed, loadProgress_, &CLoadProgress::setProgress);
    connect(folderLoad_, &CFolderLoad::completed, this, &CMainFrame::FinishBackgroundLoad);
    UpdateCommandStates();
}

void CMainFrame::FinishBackgroundLoad() {
    if (!folderLoad_) return;
    store_->TakeLoaded(folderLoad_->loaded());
    folderLoad_->deleteLater();
    folderLoad_ = nullptr;
    if (loadProgress_) loadProgress_->setVisible(false);
    AfterLoad();
    UpdateCommandStates();
}

void CMainFrame::StopBackgroundLoad() {
    if (!folderLoad_) return;
    delete folderLoad_;  // waits for the reading thread, which stops early
    folderLoad_ = nullptr;
    if (loadProgress_) loadProgress_->setVisible(false);
}

}  // namespace krx
