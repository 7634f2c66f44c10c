/*
 * Shows the guide in a window of its own, with a page list that follows the browser. Pages are
 * requested through ShowPage, by a link or from the history; the browser loads them, and its
 * sourceChanged signal brings the mark in the list up to date. Searching refills the list but
 * leaves the page shown alone. OpenShared keeps one window for the program, gives it the parent it
 * needs to stay usable, places it and only then shows it.
 */
#include "shell/helpwindow.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "res/strings.h"
#include "shell/guide.h"
#include "shell/shortcuts.h"

namespace krx {

CHelpBrowser::CHelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Links are followed inside the browser and not handed to the desktop, so a click on one ends
    // in loadResource and sourceChanged like any other page change.
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

QVariant CHelpBrowser::loadResource(int type, const QUrl& name) {
    // Only the file name is compared, so the page is recognised under any root and with any
    // anchor. It returns before the base class looks for a file, and must reset the failure flag
    // itself.
    if (type == QTextDocument::HtmlResource && name.fileName() == QLatin1String(kShortcutsPage)) {
        lastLoadFailed_ = false;
        return ShortcutsPageHtml();
    }
    const QVariant loaded = QTextBrowser::loadResource(type, name);
    // An empty byte array counts as a failure too, so a page file of zero length is reported like
    // a missing one.
    lastLoadFailed_ =
        !loaded.isValid() || (loaded.typeId() == QMetaType::QByteArray && loaded.toByteArray().isEmpty());
    return loaded;
}

// Works on outer sizes, decorations included, and converts back at the end. Example: main window
// 0,0 1000x800, screen 1920x1080, size 940x640, margins left 1, top 30, right 1, bottom 1. The
// outer size is 942x671; 1000 + 942 exceeds 1920 and there is no room on the left, so x = 1920 -
// 942 = 978 and y = 0. The result is 979,30 940x640.
QRect HelpWindowPlace(const QRect& mainFrame, const QRect& available, QSize size, const QMargins& frame) {
    const int extraW = frame.left() + frame.right(), extraH = frame.top() + frame.bottom();
    // Limiting the outer size to the available one keeps the lower bound of both clamps below from
    // passing the upper one, which std::clamp requires. This holds for any available area that is
    // not empty.
    const int outerW = std::max(1, std::min(size.width() + extraW, available.width()));
    const int outerH = std::max(1, std::min(size.height() + extraH, available.height()));
    const int screenRight = available.x() + available.width();  // one past the last column
    const int screenBottom = available.y() + available.height();
    const int mainRight = mainFrame.x() + mainFrame.width();
    int x;
    if (mainRight + outerW <= screenRight) x = mainRight;
    else if (mainFrame.x() - outerW >= available.x()) x = mainFrame.x() - outerW;
    // No room beside it: against the screen's edge on the side with more room.
    else x = screenRight - mainRight >= mainFrame.x() - available.x() ? screenRight - outerW : available.x();
    // Needed although x was chosen to fit: a main window lying partly off the screen can give a
    // position outside it.
    x = std::clamp(x, available.x(), screenRight - outerW);
    const int y = std::clamp(mainFrame.y(), available.y(), screenBottom - outerH);
    // The position moves in by the left and top margins, and the size loses both margins on each
    // axis, but never drops below one pixel.
    return QRect(x + frame.left(), y + frame.top(), std::max(1, outerW - extraW), std::max(1, outerH - extraH));
}

namespace {
// The window help opens beside: the modal window in front, else the active
// one, else the largest window on screen; nullptr when none is shown.
QWidget* HelpAnchor(const QWidget* help, QWidget* owner) {
    // The owner comes first because help opened from a modal sheet belongs beside that sheet.
    if (owner && owner->isVisible()) return owner->window();
    QWidget* active = QApplication::activeWindow();
    if (active && active != help && active->isVisible()) return active;
    QWidget* largest = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Tooltips and popups are passed over because they vanish by themselves. The help window
        // is excluded so that it is not placed beside itself.
        if (w == help || !w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
        if (!largest || w->width() * w->height() > largest->width() * largest->height()) largest = w;
    }
    return largest;
}

// Beside the anchor on its screen. Before the window is first shown the
// window manager's decorations are not known: the anchor's are the best
// guess, as the same window manager draws both.
void PlaceBeside(QWidget* help, const QWidget* anchor) {
    const QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QMargins frame;
    // With no anchor, an empty rectangle in the screen's corner stands for the main window, so
    // help opens at the top left.
    QRect main(screen->availableGeometry().topLeft(), QSize(0, 0));
    if (anchor) {
        const QRect outer = anchor->frameGeometry(), inner = anchor->geometry();
        // QRect's right() and bottom() are one less than the true edge, but that cancels out as
        // both rectangles are measured alike.
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
        main = outer;
    }
    help->setGeometry(HelpWindowPlace(main, screen->availableGeometry(), help->size(), frame));
}

// The QPointer turns null when the window is deleted, whether by closing it or along with a parent
// sheet, so OpenShared can tell that it must make a new one.
QPointer<CHelpWindow>& Shared() {
    static QPointer<CHelpWindow> window;
    return window;
}

QToolButton* Button(const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    // The tip serves as the accessible name so that a screen reader does not read the arrow in the
    // button's text.
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}
}  // namespace

CHelpWindow::CHelpWindow(const QString& root, QWidget* parent)
    : QWidget(parent, Qt::Window), root_(root) {
    setWindowTitle(KrxString(str::kAppTitle) + QStringLiteral(" Help"));
    setObjectName(QStringLiteral("helpWindow"));

    back_ = Button(QStringLiteral("\u25C0 Back"), QStringLiteral("Back"), this);
    forward_ = Button(QStringLiteral("Forward \u25B6"), QStringLiteral("Forward"), this);
    auto* home = Button(QStringLiteral("Contents"), QStringLiteral("Contents"), this);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Search the guide"));
    search_->setAccessibleName(QStringLiteral("Search the guide"));
    search_->setClearButtonEnabled(true);

    contents_ = new QListWidget(this);
    contents_->setAccessibleName(QStringLiteral("Pages"));
    browser_ = new CHelpBrowser(this);
    browser_->setRoot(root_);
    browser_->setAccessibleName(QStringLiteral("Page"));
    browser_->setSearchPaths({root_});

    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(home);
    bar->addStretch(1);
    auto* find = new QLabel(QStringLiteral("&Search:"), this);
    find->setBuddy(search_);
    bar->addWidget(find);
    bar->addWidget(search_, 1);

    auto* split = new QSplitter(this);
    split->addWidget(contents_);
    split->addWidget(browser_);
    // Extra width goes to the page; the list keeps its own.
    split->setStretchFactor(1, 1);
    split->setSizes({230, 680});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { ShowPage(QString::fromLatin1(kGuideHome)); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { SyncContents(url.fileName()); });
    connect(search_, &QLineEdit::textChanged, this, &CHelpWindow::Search);
    // Enter arrives as itemActivated, a plain click as itemClicked. Changes of the current row are
    // not connected, so marking a row does not load a page.
    connect(contents_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toString()); });
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toString()); });
    // There is no history yet; the two availability signals above switch the buttons from here on.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    QStringList all;
    for (const GuidePage& p : GuidePages()) all << QString::fromLatin1(p.file);
    // Must come after the browser is made, because FillContents ends in SyncContents, which reads
    // the browser's source.
    FillContents(all);
    // Wide enough for the guide's 600-pixel pictures beside the contents.
    resize(940, 640);
}

void CHelpWindow::FillContents(const QStringList& pages) {
    contents_->clear();
    // Going through GuidePages keeps the reading order whatever the order of `pages`, and drops
    // names that are not in the guide. The file name stored under UserRole is what clicks and
    // SyncContents go by.
    for (const GuidePage& p : GuidePages()) {
        const QString file = QString::fromLatin1(p.file);
        if (!pages.contains(file)) continue;
        auto* item = new QListWidgetItem(QString::fromUtf8(p.title), contents_);
        item->setData(Qt::UserRole, file);
    }
    SyncContents();
}

void CHelpWindow::Search(const QString& query) {
    FillContents(SearchGuide(query, root_));
    if (!query.trimmed().isEmpty() && contents_->count() == 0) {
        auto* none = new QListWidgetItem(QStringLiteral("No page holds those words"), contents_);
        // Without flags the line cannot be selected or clicked, so it does not ask ShowPage for a
        // page with no name.
        none->setFlags(Qt::NoItemFlags);
    }
}

void CHelpWindow::SyncContents(const QString& shown) {
    const QString page = shown.isEmpty() ? browser_->source().fileName() : shown;
    for (int i = 0; i < contents_->count(); ++i)
        if (contents_->item(i)->data(Qt::UserRole).toString() == page) {
            const QSignalBlocker block(contents_);
            contents_->setCurrentRow(i);
            return;
        }
    // The page shown may have been filtered out by a search; then no row stays selected.
    contents_->clearSelection();
}

void CHelpWindow::ShowPage(const QString& page) {
    browser_->setSource(GuideUrl(page, root_));
    // The source's file name carries no anchor, so "files.html#settings" marks the row of
    // "files.html".
    SyncContents();
}

QString CHelpWindow::currentPage() const { return browser_->source().fileName(); }

CHelpWindow* CHelpWindow::instance() { return Shared(); }

CHelpWindow* CHelpWindow::OpenShared(const QString& page) {
    if (!Shared()) {
        Shared() = new CHelpWindow(GuideRoot());
        // Closing deletes the window, so its history and search text start afresh the next time.
        Shared()->setAttribute(Qt::WA_DeleteOnClose);
    }
    CHelpWindow* w = Shared();
    // While a modal sheet runs, every other window is blocked: help opened
    // from it belongs to it, so that it can be read and scrolled (it closes
    // with the sheet); otherwise it stands on its own.
    QWidget* owner = QApplication::activeModalWidget();
    // A widget cannot be its own parent, so help that is itself the active modal window stands
    // alone.
    if (owner == w) owner = nullptr;
    // Must be read before setParent, which hides the window; afterwards a window that was on
    // screen would look new and be moved.
    const bool shown = w->isVisible();
    if (w->parentWidget() != owner) {
        // Changing the parent may recreate the native window, so its place is saved and put back.
        const QRect place = w->geometry();
        w->setParent(owner, Qt::Window);
        w->setGeometry(place);
    }
    // A window on screen stays where the user has it; one that opens now
    // opens beside the window help was asked from, never under the screen's
    // top edge.
    if (!shown) PlaceBeside(w, HelpAnchor(w, owner));
    w->ShowPage(page.isEmpty() ? QString::fromLatin1(kGuideHome) : page);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

}  // namespace krx
