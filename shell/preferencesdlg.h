#pragma once
// The dialog in which the user picks the folder that holds the meetings.
#include <QDialog>
#include <functional>
#include <string>

class QLabel;

namespace krx {

class CColorEdit;

class CPreferencesDlg : public QDialog {
    Q_OBJECT
public:
    enum Mode { StartUp = 0, FromCommand = 1 };

    CPreferencesDlg(int preferencesMode, const std::string& directoryText, QWidget* parent = nullptr);

    // The working directory the caller adopts after OK: the pending one when
    // a browsed folder passed the check, otherwise `current`.
    std::string ResultingWorkingDirectory(const std::string& current) const;

    const std::string& directoryText() const { return directoryText_; }
    const std::string& pendingWorkingDirectory() const { return pending_; }
    QString stateText() const;
    int preferencesMode() const { return mode_; }

    // The actions behind the picture buttons (public so tests can press them).
    void Browse();
    void PressOk();
    void PressCancel() { reject(); }

    // Runs the dialog modally.
    int Run();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int mode_;
    std::string directoryText_;
    std::string pending_;
    CColorEdit* edit_ = nullptr;
    QLabel* state_ = nullptr;
};

// Appends the "Meeting Files" folder to a chosen folder.
std::string MeetingFilesFolder(const std::string& chosen);

}  // namespace krx
