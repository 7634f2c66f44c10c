#include "shell/helpwindow.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "res/strings.h"
#include "shell/guide.h"
#include "shell/shortcuts.h"

namespace krx {

CHelpBrowser::CHelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

QVariant CHelpBrowser::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::HtmlResource && name.fileName() == QLatin1String(kShortcutsPage)) {
        lastLoadFailed_ = false;
        return ShortcutsPageHtml();
    }
    const QVariant data = QTextBrowser::loadResource(type, name);
    lastLoadFailed_ = !data.isValid() || (data.typeId() == QMetaType::QByteArray && data.toByteArray().isEmpty());
    return data;
}

namespace {
QPointer<CHelpWindow>& Shared() {
    static QPointer<CHelpWindow> window;
    return window;
}

QToolButton* Button(const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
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
    connect(contents_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toString()); });
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toString()); });
    back_->setEnabled(false);
    forward_->setEnabled(false);

    QStringList all;
    for (const GuidePage& p : GuidePages()) all << QString::fromLatin1(p.file);
    FillContents(all);
    // Wide enough for the guide's 600-pixel pictures beside the contents.
    resize(940, 640);
}

void CHelpWindow::FillContents(const QStringList& pages) {
    contents_->clear();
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
    contents_->clearSelection();
}

void CHelpWindow::ShowPage(const QString& page) {
    browser_->setSource(GuideUrl(page, root_));
    SyncContents();
}

QString CHelpWindow::currentPage() const { return browser_->source().fileName(); }

CHelpWindow* CHelpWindow::instance() { return Shared(); }

CHelpWindow* CHelpWindow::OpenShared(const QString& page) {
    if (!Shared()) {
        Shared() = new CHelpWindow(GuideRoot());
        Shared()->setAttribute(Qt::WA_DeleteOnClose);
    }
    CHelpWindow* w = Shared();
    // While a modal sheet runs, every other window is blocked: help opened
    // from it belongs to it, so that it can be read and scrolled (it closes
    // with the sheet); otherwise it stands on its own.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == w) owner = nullptr;
    if (w->parentWidget() != owner) {
        const QRect place = w->geometry();
        w->setParent(owner, Qt::Window);
        w->setGeometry(place);
    }
    w->ShowPage(page.isEmpty() ? QString::fromLatin1(kGuideHome) : page);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

}  // namespace krx
