#include "shell/krxapp.h"

#include <QGuiApplication>
#include <QScreen>

#include "shell/mainframe.h"
#include "shell/startup.h"

namespace krx {

namespace {
CKrxApp* g_app = nullptr;
}

CKrxApp::CKrxApp() : store_(std::make_unique<MeetingStore>([this] { return WorkingDirectory; })) { g_app = this; }

CKrxApp::~CKrxApp() {
    frame_.reset();
    store_.reset();
    if (g_app == this) g_app = nullptr;
}

CKrxApp* CKrxApp::instance() { return g_app; }

bool CKrxApp::InitInstance() {
    if (!CheckWorkingDirectory(WorkingDirectory)) return false;
    frame_ = std::make_unique<CMainFrame>(&WorkingDirectory, store_.get());
    // Fill the screen first, so the window is full size also where no window
    // manager honours the maximised state.
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame_->setGeometry(screen->availableGeometry());
    frame_->showMaximized();
    frame_->FocusCalendar();
    return true;
}

}  // namespace krx
