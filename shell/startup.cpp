#include "shell/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "res/strings.h"
#include "shell/preferencesdlg.h"
#include "shell/settings.h"

namespace krx {

namespace {
QString ToQ(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
}  // namespace

bool SelectWorkingDirectory(std::string& workingDirectory) {
    CPreferencesDlg dlg(CPreferencesDlg::StartUp, std::string());
    if (dlg.Run() == QDialog::Accepted && !dlg.pendingWorkingDirectory().empty()) {
        workingDirectory = dlg.pendingWorkingDirectory();
        QDir().mkdir(ToQ(workingDirectory));  // may exist already
        // Now, not at exit: a program that never exits cleanly must not
        // ask for the folder again at the next start.
        ReportSettingsFailure(SaveWorkingDirectory(workingDirectory));
        return true;
    }
    workingDirectory.clear();
    return false;
}

bool CheckWorkingDirectory(std::string& workingDirectory) {
    workingDirectory.clear();
    workingDirectory = ReadWorkingDirectory();
    if (!workingDirectory.empty()) {
        if (QFileInfo::exists(ToQ(workingDirectory))) return true;
        ShowMessage(str::kDirectoryMoved, MessageKind::Error);
    }
    return SelectWorkingDirectory(workingDirectory);
}

}  // namespace krx
