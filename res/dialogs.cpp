/*
 * Carries out each modal step with Qt's own dialogs and keeps the one pointer that decides which
 * object answers. CurrentDialogs() looks at that pointer on every call, so an object set by
 * InstallDialogs() takes over from the next step on. The pointer is neither owned nor locked: an
 * installed object must stay alive until another replaces it.
 */
#include "res/dialogs.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

#include "res/strings.h"

namespace krx {
namespace {
Dialogs*& Installed() {
    static Dialogs* installed = nullptr;
    return installed;
}
}  // namespace

MessageAnswer Dialogs::Message(const QString& text, MessageKind kind, QWidget* parent) {
    const QString caption = KrxString(str::kAppTitle);
    if (kind == MessageKind::Error) {
        QMessageBox::warning(parent, caption, text, QMessageBox::Ok, QMessageBox::Ok);
        return MessageAnswer::Ok;
    }
    // Confirmations are asked before the action; Escape and the close box
    // count as No, which leaves everything as it was.
    const auto preset = kind == MessageKind::ConfirmDefaultNo ? QMessageBox::No : QMessageBox::Yes;
    const auto button = QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, preset);
    return button == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

int Dialogs::Exec(QDialog& dialog) { return dialog.exec(); }

// An action without data also gives 0, the same as no choice, so a menu command needs a nonzero
// id.
int Dialogs::ExecMenu(QMenu& menu, QPoint globalPos) {
    QAction* chosen = menu.exec(globalPos);
    return chosen ? chosen->data().toInt() : 0;
}

// The window must come from new, since closing it deletes it; a pointer the caller keeps dangles
// from then on.
void Dialogs::ShowModeless(QDialog* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::NonModal);
    window->show();
}

QString Dialogs::BrowseFolder(QWidget* parent, const QString& caption, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

QString Dialogs::SaveFile(QWidget* parent, const QString& caption, const QString& startPath, const QString& filters,
                          QString* chosenFilter) {
    return QFileDialog::getSaveFileName(parent, caption, startPath, filters, chosenFilter);
}

QString Dialogs::OpenFile(QWidget* parent, const QString& caption, const QString& startPath, const QString& filters) {
    return QFileDialog::getOpenFileName(parent, caption, startPath, filters);
}

void Dialogs::OpenUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);  // a missing viewer is not reported
}

Dialogs& CurrentDialogs() {
    static Dialogs real;
    return Installed() ? *Installed() : real;
}

// Handing the returned pointer back later restores the earlier state, null included, so
// installations can be nested.
Dialogs* InstallDialogs(Dialogs* dialogs) {
    Dialogs* before = Installed();
    Installed() = dialogs;
    return before;
}

}  // namespace krx
