#pragma once
// The program's own help window: the guide's contents (or the pages a search
// found) on the left, the page on the right, Back, Forward and Contents above.
#include <QTextBrowser>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace krx {

// Reads the guide's pages; the shortcuts page it writes from the key table.
class CHelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit CHelpBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
    // True when the last page or picture asked for could not be found.
    bool lastLoadFailed() const { return lastLoadFailed_; }
    void setRoot(const QString& root) { root_ = root; }

private:
    QString root_;
    bool lastLoadFailed_ = false;
};

// Where the help window opens: `size` is its own area, `frame` what the
// window manager adds around it (the title bar on top), `mainFrame` the main
// window with its decorations and `available` the screen less its panels.
// It stands right of the main window when there is room, else left of it,
// else over it against the screen edge on the side with more room; it is
// shrunk to fit the screen and always lies wholly on it, title bar
// included. The result is the window's own area, as setGeometry takes it.
QRect HelpWindowPlace(const QRect& mainFrame, const QRect& available, QSize size, const QMargins& frame);

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(const QString& root, QWidget* parent = nullptr);

    // Shows `page` ("day.html", "files.html#settings").
    void ShowPage(const QString& page);
    // The window the program uses, made on first use; nullptr before.
    static CHelpWindow* instance();
    static CHelpWindow* OpenShared(const QString& page);

    CHelpBrowser* browser() const { return browser_; }
    QListWidget* contents() const { return contents_; }
    QLineEdit* searchBox() const { return search_; }
    // The file name of the page shown.
    QString currentPage() const;

private:
    void FillContents(const QStringList& pages);
    void Search(const QString& query);
    // Marks the page shown (`shown`, or the browser's source) in the list.
    void SyncContents(const QString& shown = QString());

    QString root_;
    CHelpBrowser* browser_;
    QListWidget* contents_;
    QLineEdit* search_;
    QToolButton* back_;
    QToolButton* forward_;
};

}  // namespace krx
