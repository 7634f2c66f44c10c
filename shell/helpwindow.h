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
