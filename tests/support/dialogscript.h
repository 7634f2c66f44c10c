#pragma once
// Answers every modal step of the program for one test: while it exists, no
// message box, dialog, menu or folder browser is shown; its functions answer.
#include <QDialog>
#include <QUrl>
#include <functional>
#include <vector>

#include "res/dialogs.h"

namespace krx::test {

class DialogScript : public Dialogs {
public:
    DialogScript() : before_(InstallDialogs(this)) {}
    ~DialogScript() override { InstallDialogs(before_); }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Unset functions answer OK to errors, Yes to questions, cancel dialogs,
    // choose nothing from menus, browsers and save dialogs.
    std::function<MessageAnswer(const QString& text, MessageKind kind)> message;
    std::function<int(QDialog& dialog)> exec;
    std::function<int(QPoint globalPos)> menu;
    std::function<QString()> browse;
    // Answers a save dialog: gets the start path and the filters, may set the
    // chosen filter; an empty path cancels.
    std::function<QString(const QString& startPath, const QString& filters, QString* chosenFilter)> save;
    // Answers an open dialog with a path; empty cancels.
    std::function<QString()> open;
    // Gets each modeless window before it is deleted (never shown).
    std::function<void(QDialog& window)> modeless;
    std::vector<QUrl> opened;

    MessageAnswer Message(const QString& text, MessageKind kind, QWidget*) override {
        if (message) return message(text, kind);
        return kind != MessageKind::Error ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    int Exec(QDialog& dialog) override { return exec ? exec(dialog) : int(QDialog::Rejected); }
    int ExecMenu(QMenu&, QPoint globalPos) override { return menu ? menu(globalPos) : 0; }
    QString BrowseFolder(QWidget*, const QString&, const QString&) override { return browse ? browse() : QString(); }
    QString SaveFile(QWidget*, const QString&, const QString& startPath, const QString& filters,
                     QString* chosenFilter) override {
        return save ? save(startPath, filters, chosenFilter) : QString();
    }
    QString OpenFile(QWidget*, const QString&, const QString&, const QString&) override {
        return open ? open() : QString();
    }
    void ShowModeless(QDialog* window) override {
        if (modeless) modeless(*window);
        delete window;
    }
    void OpenUrl(const QUrl& url) override { opened.push_back(url); }

private:
    Dialogs* before_;
};

}  // namespace krx::test
