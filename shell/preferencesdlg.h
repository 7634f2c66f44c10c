#pragma once
// The dialog in which the user picks the folder that holds the meetings and,
// from the Preferences command, how long before a meeting its reminder comes.
#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QSpinBox;

namespace krx {

class CColorEdit;
class CSyncAccountGroup;
class PictureButton;

class CPreferencesDlg : public QDialog {
    Q_OBJECT
public:
    enum Mode { StartUp = 0, FromCommand = 1 };

    // `directoryText` is the current working directory from the Preferences
    // command, empty at start-up.
    CPreferencesDlg(int preferencesMode, const std::string& directoryText, QWidget* parent = nullptr);

    // The working directory the caller adopts after OK: the pending one when
    // a browsed folder passed the check, otherwise `current`.
    std::string ResultingWorkingDirectory(const std::string& current) const;

    const std::string& directoryText() const { return directoryText_; }
    const std::string& pendingWorkingDirectory() const { return pending_; }
    QString stateText() const;
    int preferencesMode() const { return mode_; }
    // The folder the meetings will be kept in when OK is pressed now (empty
    // when OK would keep nothing), and the line that tells the user so.
    std::string FolderAfterOk() const;
    QString keptInText() const;
    // Where the folder browser opens: the parent of the folder the meetings
    // would be kept in, or the home folder when that does not exist.
    QString browseStart() const;

    // "Remind me N minutes before a meeting" (0: no reminders); shown only
    // from the Preferences command.
    void SetReminderMinutes(int minutes);
    int reminderMinutes() const;
    QSpinBox* reminderField() const { return reminder_; }
    // The "Synchronization" group; only from the Preferences command.
    CSyncAccountGroup* syncGroup() const { return sync_; }

    // The actions behind the picture buttons (public so tests can press them).
    void Browse();
    void PressOk();
    void PressCancel() { reject(); }

    // Runs the dialog modally.
    int Run();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showKeptIn();

    int mode_;
    std::string current_;  // the working directory when the dialog opened
    std::string directoryText_;
    std::string pending_;
    CColorEdit* edit_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* keptIn_ = nullptr;
    QSpinBox* reminder_ = nullptr;
    CSyncAccountGroup* sync_ = nullptr;
};

// Appends the "Meeting Files" folder to a chosen folder.
std::string MeetingFilesFolder(const std::string& chosen);

// The working directory a chosen folder gives, `current` being the one in use
// (empty at start-up): the current one when the chosen folder is it; the
// chosen folder itself when it already holds meeting files; otherwise its
// "Meeting Files" folder.
std::string WorkingDirectoryFor(const std::string& chosen, const std::string& current);

}  // namespace krx
