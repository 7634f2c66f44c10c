#pragma once
// Every modal step of the program goes through one object: message boxes,
// dialogs and sheets, pop-up menus, the folder browser and handing a file to
// the desktop. The program uses the real ones; a test installs a script that
// answers instead, so that no test ever waits in a nested event loop.
#include <QPoint>
#include <QString>

class QDialog;
class QMenu;
class QUrl;
class QWidget;

namespace krx {

// OK box / Yes-No box / Yes-No box whose default is No, for a question
// where Enter pressed by habit must change nothing.
enum class MessageKind { Error, Confirm, ConfirmDefaultNo };
enum class MessageAnswer { Ok, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box captioned with the program's title.
    virtual MessageAnswer Message(const QString& text, MessageKind kind, QWidget* parent);
    // Runs a dialog, sheet or wizard modally; returns its result code.
    virtual int Exec(QDialog& dialog);
    // Shows a pop-up menu; returns the command id (the chosen action's data),
    // 0 when nothing was chosen.
    virtual int ExecMenu(QMenu& menu, QPoint globalPos);
    // A folder browser; the chosen path, empty when cancelled.
    virtual QString BrowseFolder(QWidget* parent, const QString& caption, const QString& start);
    // A save dialog that asks before replacing a file. `filters` are
    // ";;"-separated ("PDF document (*.pdf);;..."); `chosenFilter` comes in as
    // the one to preselect and goes out as the one chosen. The chosen path,
    // empty when cancelled.
    virtual QString SaveFile(QWidget* parent, const QString& caption, const QString& startPath,
                             const QString& filters, QString* chosenFilter);
    // An open dialog for one existing file; the chosen path, empty when cancelled.
    virtual QString OpenFile(QWidget* parent, const QString& caption, const QString& startPath,
                             const QString& filters);
    // Shows a window that does not block the program; it deletes itself
    // when closed.
    virtual void ShowModeless(QDialog* window);
    // Hands a file or address to the desktop.
    virtual void OpenUrl(const QUrl& url);
};

// The object in use: the real one unless a test installed another.
Dialogs& CurrentDialogs();
// Installs `dialogs` (nullptr: the real ones again); returns the one before.
Dialogs* InstallDialogs(Dialogs* dialogs);

}  // namespace krx
