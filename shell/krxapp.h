#pragma once
// The application object: owns the working directory and the meeting store,
// runs the start-up check and creates the main window.
#include <memory>
#include <string>

#include "storage/meetingstore.h"

namespace krx {

class CMainFrame;

class CKrxApp {
public:
    CKrxApp();
    ~CKrxApp();

    static CKrxApp* instance();

    // Checks (or asks for) the working directory, then creates the main
    // window and shows it maximised. False: the program ends at once.
    bool InitInstance();

    std::string WorkingDirectory;  // the folder of every meeting and item file
    MeetingStore& store() { return *store_; }
    CMainFrame* mainFrame() const { return frame_.get(); }

private:
    // Constructed after the working directory and destroyed before it.
    std::unique_ptr<MeetingStore> store_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace krx
