// Help: the guide's pages and pictures all load and every link leads to a
// page of the guide; F1 opens the page of what has the keyboard; the help
// file beside the program still wins when it exists; the shortcuts page and
// the frame's keys come from one table.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <set>

#include "calendar/calendarpage.h"
#include "calendar/shared/displaymode.h"
#include "controls/monthpicker.h"
#include "panes/leftlistview.h"
#include "panes/rightlistview.h"
#include "res/commandids.h"
#include "shell/guide.h"
#include "shell/help.h"
#include "shell/helpwindow.h"
#include "shell/shortcuts.h"
#include "shell_fixture.h"

namespace krx::test {
namespace {

// Checks the help from its content to its place in the program. The first tests load the guide's
// pages without a main window, follow their links and pictures, and try the search and the help
// window's history. A table of rectangles then checks where the help window is put. The rest use a
// shown and active main frame, because F1 goes to the widget with the keyboard focus and that
// decides the page. The help window is one shared instance, so tests delete it where an old one
// could hide a mistake.
struct Target {
    QString page;
    QString anchor;
};

// Every link and picture of the document now shown.
void Collect(const QTextDocument& doc, QStringList& links, QStringList& images) {
    // Goes through the text blocks and the pieces of equal format in each. A picture inside a link
    // is added to both lists, and a link with mixed formatting may be added more than once, which
    // does no harm to the checks.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isAnchor() && !f.anchorHref().isEmpty()) links << f.anchorHref();
            if (f.isImageFormat()) images << f.toImageFormat().name();
        }
}

// The shortcuts page is generated, so its text comes from the table and not from the guide's
// folder. A page that cannot be read gives empty text, in which no anchor is found.
QString RawPage(const QString& root, const QString& page) {
    if (page == kShortcutsPage) return ShortcutsPageHtml();
    QFile f(root + "/" + page);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(Guide, EveryPageLinkAndPictureResolves) {
    std::set<QString> listed;
    for (const GuidePage& p : GuidePages()) listed.insert(p.file);
    ASSERT_EQ(GuidePages().front().file, QString(kGuideHome));

    // The compiled-in guide and the source folder it is made from (the one
    // that is installed) hold the same pages.
    for (const QString& root : {BuiltInGuideRoot(), QStringLiteral(KRX_GUIDE_SOURCE_DIR)}) {
        SCOPED_TRACE(root.toStdString());
        const QStringList onDisk = QDir(root).entryList({"*.html"}, QDir::Files);
        // Compares in one direction, from the folder to the contents; the loop below covers the
        // other by loading each listed page.
        for (const QString& f : onDisk) EXPECT_TRUE(listed.count(f)) << "page not in the contents: " << f.toStdString();

        CHelpBrowser browser;
        browser.setRoot(root);
        // Gathers the link targets of all pages under this root, for the check after the loop that
        // each listed page is linked to.
        std::set<QString> linkedTo;
        for (const GuidePage& p : GuidePages()) {
            SCOPED_TRACE(p.file);
            browser.setSource(GuideUrl(p.file, root));
            EXPECT_FALSE(browser.lastLoadFailed());
            EXPECT_FALSE(browser.document()->toPlainText().trimmed().isEmpty());
            EXPECT_FALSE(browser.documentTitle().isEmpty());
            QStringList links, images;
            Collect(*browser.document(), links, images);
            for (const QString& href : links) {
                const QUrl url(href);
                ASSERT_TRUE(url.isRelative()) << "leaves the guide: " << href.toStdString();
                // A link such as "#settings" has no path and means the page it stands on.
                const QString page = url.path().isEmpty() ? QString(p.file) : url.path();
                EXPECT_TRUE(listed.count(page)) << "broken link: " << href.toStdString();
                linkedTo.insert(page);
                if (url.hasFragment()) {
                    // The anchor is looked for in the page's source: a link to files.html#settings
                    // needs id="settings" or name="settings" there.
                    const QString raw = RawPage(root, page);
                    const QRegularExpression target(QStringLiteral("(id|name)=\"%1\"").arg(url.fragment()));
                    EXPECT_TRUE(raw.contains(target)) << "no anchor: " << href.toStdString();
                }
            }
            for (const QString& image : images) {
                const QVariant data = browser.loadResource(QTextDocument::ImageResource, GuideUrl(image, root));
                EXPECT_FALSE(browser.lastLoadFailed()) << "broken picture: " << image.toStdString();
                // The browser may hand over a decoded image or the raw bytes, so the check fails
                // only when both are empty.
                EXPECT_FALSE(qvariant_cast<QImage>(data).isNull() && data.toByteArray().isEmpty())
                    << image.toStdString();
                EXPECT_TRUE(QFile::exists(root + "/" + image)) << image.toStdString();
            }
        }
        // Every page can be reached by following links from the contents page.
        for (const QString& page : listed) EXPECT_TRUE(linkedTo.count(page) || page == kGuideHome) << page.toStdString();
    }
}

TEST(Guide, ABrokenLinkOrPictureIsNoticed) {
    QTemporaryDir dir;
    QFile page(dir.path() + "/index.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><img src=\"images/none.png\"><a href=\"gone.html\">x</a></body></html>");
    page.close();
    CHelpBrowser browser;
    browser.setSource(GuideUrl("index.html", dir.path()));
    // The page itself exists, so showing it counts as loaded although its picture is missing. The
    // picture is noticed when it is asked for by itself.
    EXPECT_FALSE(browser.lastLoadFailed());
    browser.loadResource(QTextDocument::ImageResource, GuideUrl("images/none.png", dir.path()));
    EXPECT_TRUE(browser.lastLoadFailed());
    browser.setSource(GuideUrl("gone.html", dir.path()));
    EXPECT_TRUE(browser.lastLoadFailed());
}

TEST(Guide, SearchFindsThePagesHoldingEveryWord) {
    const QStringList drag = SearchGuide("drag hour");
    EXPECT_TRUE(drag.contains("moving.html"));
    EXPECT_TRUE(drag.contains("day.html"));
    // One word is not enough: a page must hold both "drag" and "hour" to be found.
    EXPECT_FALSE(drag.contains("files.html"));
    EXPECT_TRUE(SearchGuide("kestrix-tool CHECK").contains("tool.html"));
    EXPECT_EQ(SearchGuide("Nextcloud conflict copy"), QStringList{"sync.html"});
    EXPECT_TRUE(SearchGuide("zzzyzzy").isEmpty());
    // A search of blanks narrows nothing and gives the whole guide.
    EXPECT_EQ(SearchGuide("  ").size(), static_cast<int>(GuidePages().size()));
    // The generated page is searched too.
    EXPECT_TRUE(SearchGuide("Ctrl+Shift+N").contains("shortcuts.html"));
}

TEST(Guide, TheHelpWindowFollowsLinksBackAndSearch) {
    CHelpWindow window(BuiltInGuideRoot());
    window.ShowPage("index.html");
    EXPECT_EQ(window.currentPage(), "index.html");
    window.ShowPage("files.html#settings");
    // The anchor is left out of the page's name, so the contents list can match its entry by file
    // name alone.
    EXPECT_EQ(window.currentPage(), "files.html");
    EXPECT_EQ(window.contents()->currentItem()->data(Qt::UserRole).toString(), "files.html");
    // Back and forward must move the window's idea of the current page too, not just the text in
    // the browser.
    window.browser()->backward();
    EXPECT_EQ(window.currentPage(), "index.html");
    window.browser()->forward();
    EXPECT_EQ(window.currentPage(), "files.html");

    window.searchBox()->setText("Quick Add venue");
    QStringList found;
    // The contents list is itself narrowed by the search, at once as the text changes; each item
    // keeps its file name in the user role.
    for (int i = 0; i < window.contents()->count(); ++i) found << window.contents()->item(i)->data(Qt::UserRole).toString();
    EXPECT_TRUE(found.contains("quick-add.html"));
    EXPECT_LT(found.size(), static_cast<int>(GuidePages().size()));
    window.searchBox()->clear();
    EXPECT_EQ(window.contents()->count(), static_cast<int>(GuidePages().size()));
}

TEST(HelpPlacement, BesideTheMainWindowAndWhollyOnTheScreen) {
    const QRect screen(0, 0, 1920, 1080), panelBelow(0, 0, 1920, 1040), secondScreen(1920, 24, 1280, 1000);
    // The margins are given as left, top, right and bottom. With them the help window of 940 by
    // 640 takes up 948 by 672 on the screen.
    const QMargins wm(4, 28, 4, 4);  // a title bar 28 pixels high
    const QSize help(940, 640);
    // The main window's rectangle includes its decorations, while the size asked for and the
    // expected place are those of the help window without them.
    struct Case {
        const char* what;
        QRect main, available;
        QSize size;
        QMargins frame;
        QRect expected;
    };
    // First case: the main window ends at 900, the left border adds 4 and the title bar 28, giving
    // (904, 28). With room only on the left, 1000 - 948 + 4 = 56. With no room on either side the
    // right edges meet: 1920 - 948 + 4 = 976. A window too low is moved up: 1080 - 672 + 28 = 436.
    // On a screen of 800 by 600 the help shrinks to 792 by 568, so that its borders still fit.
    const Case cases[] = {
        {"room on the right", QRect(0, 0, 900, 700), screen, help, wm, QRect(904, 28, 940, 640)},
        {"room on the left only", QRect(1000, 100, 900, 700), screen, help, wm, QRect(56, 128, 940, 640)},
        {"maximised: over its right edge", screen, panelBelow, help, wm, QRect(976, 28, 940, 640)},
        {"main window above the screen's top", QRect(-20, -40, 900, 700), screen, help, wm, QRect(884, 28, 940, 640)},
        {"low on the screen", QRect(0, 900, 900, 700), screen, help, wm, QRect(904, 436, 940, 640)},
        {"larger than the screen", QRect(0, 0, 900, 700), QRect(0, 0, 800, 600), help, wm, QRect(4, 28, 792, 568)},
        {"second screen, no room beside", QRect(1920, 24, 600, 500), secondScreen, help, wm, QRect(2256, 52, 940, 640)},
        {"no decorations", QRect(100, 100, 500, 400), screen, help, QMargins(), QRect(600, 100, 940, 640)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect place = HelpWindowPlace(c.main, c.available, c.size, c.frame);
        EXPECT_EQ(place, c.expected);
        // Adding the margins gives the outer rectangle again, which must lie within the available
        // area in each case.
        EXPECT_TRUE(c.available.contains(place.marginsAdded(c.frame))) << "title bar or edge off the screen";
    }
}

class HelpFrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        store = std::make_unique<MeetingStore>([this] { return workingDirectory; });
        frame = std::make_unique<CMainFrame>(&workingDirectory, store.get());
        frame->resize(1000, 700);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        // Without an active window no widget has the keyboard, and the keys sent to focusWidget()
        // would have no receiver.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override {
        // The instance outlives a single test unless it is deleted, and would carry its page and
        // position into the next one.
        if (CHelpWindow* w = CHelpWindow::instance()) delete w;
        frame.reset();
        ShellTest::TearDown();
    }
    // Gives an empty text when there is no help window or it is hidden, so a help that did not
    // open fails the comparison instead of crashing.
    QString ShownPage() {
        CHelpWindow* w = CHelpWindow::instance();
        return w && w->isVisible() ? w->currentPage() : QString();
    }
    std::unique_ptr<MeetingStore> store;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(HelpFrameTest, F1OpensThePageOfTheModeOrPaneWithTheKeyboard) {
    struct Case { int mode; const char* page; };
    for (const Case c : {Case{ModeDay, "day.html"}, {ModeMonth, "month.html"}, {ModeAgenda, "agenda.html"},
                         {ModeWeek, "week.html"}}) {
        frame->calendar()->SwitchMode(c.mode);
        // The focus is moved back to the calendar in each round, because the help window opened by
        // the round before may have taken it.
        frame->FocusCalendar();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        EXPECT_EQ(ShownPage(), c.page);
    }
    // In a side pane or the toolbar, the page of the view on screen.
    frame->calendar()->SwitchMode(ModeMonth);
    for (QWidget* w : {static_cast<QWidget*>(frame->quickViewPane()), static_cast<QWidget*>(frame->navigationPane()),
                       static_cast<QWidget*>(frame->picker())}) {
        // Each round expects the same page, so the window of the round before is deleted;
        // otherwise its page could pass for this one's. Deleting null does nothing.
        delete CHelpWindow::instance();
        w->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        EXPECT_EQ(ShownPage(), "month.html") << w->metaObject()->className();
    }
    // The pages were shown in the program's own window, and nothing was passed on to be opened
    // outside it.
    EXPECT_TRUE(script.opened.empty());
}

TEST_F(HelpFrameTest, HelpOpensBesideTheMainWindowAndStaysWhereTheUserPutsIt) {
    // A small window near the corner, to leave room for the help beside it.
    frame->setGeometry(60, 40, 300, 200);
    frame->RunCommand(cmd::kHelp);
    CHelpWindow* help = CHelpWindow::instance();
    ASSERT_NE(help, nullptr);
    const QRect screen = frame->screen()->availableGeometry();
    const QRect outer = frame->frameGeometry(), inner = frame->geometry();
    // The decorations are the differences between the outer and the inner rectangle. Both right
    // edges are counted the same way, so their difference is the plain border width.
    const QMargins wm(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                      outer.bottom() - inner.bottom());
    // Worked out anew at each call, because the help window's size changes further down.
    auto expected = [&] { return HelpWindowPlace(outer, screen, help->size(), wm); };
    EXPECT_EQ(help->geometry(), expected());
    // Once on screen it stays put; closed and opened again, it is placed again.
    help->move(10, 10);
    frame->RunCommand(cmd::kContextHelp);
    EXPECT_EQ(help->pos(), QPoint(10, 10));
    help->hide();
    // Resized while hidden, so the second placing has to start from the new size and cannot repeat
    // the first result.
    help->resize(300, 200);
    frame->RunCommand(cmd::kHelp);
    EXPECT_EQ(help->geometry(), expected());
    // QRect::right() is the last column inside the rectangle: without borders a window at 60 with
    // width 300 has right() 359, and the help starts at 360.
    EXPECT_EQ(help->frameGeometry().left(), outer.right() + 1);  // right of the main window
}

TEST_F(HelpFrameTest, F1InTheMeetingSheetOpensItsPage) {
    // Starts as false and is set inside the driver, so the test also fails if the sheet was never
    // opened.
    bool helpBelongsToSheet = false;
    sheetDriver = [&](CMeetingSheet& sheet) {
        // As exec() runs it: modal, so help must be its own to be usable.
        sheet.setWindowModality(Qt::ApplicationModal);
        // The driver takes the place of exec(), so it shows the sheet itself before sending the
        // key and hides it again before returning.
        sheet.show();
        QTest::keyClick(&sheet, Qt::Key_F1);
        helpBelongsToSheet = CHelpWindow::instance() && CHelpWindow::instance()->parentWidget() == &sheet;
        EXPECT_EQ(ShownPage(), "adding.html");
        sheet.hide();
        return int(QDialog::Rejected);
    };
    frame->RunCommand(cmd::kAdd);
    EXPECT_TRUE(helpBelongsToSheet);
    // Opened again from the frame, it stands on its own.
    frame->RunCommand(cmd::kHelp);
    ASSERT_NE(CHelpWindow::instance(), nullptr);
    // A child of the sheet would be deleted along with it under Qt's ownership rule, so help asked
    // for from the frame must have no parent.
    EXPECT_EQ(CHelpWindow::instance()->parentWidget(), nullptr);
}

TEST_F(HelpFrameTest, TheHelpFileBesideTheProgramStillWins) {
    frame->RunCommand(cmd::kHelp);
    EXPECT_EQ(ShownPage(), "index.html");
    EXPECT_TRUE(script.opened.empty());

    QFile chm(HelpFilePath());
    // An empty file will do: whether it exists decides, not what it holds.
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    // The window from the first half is removed, so that the null check at the end proves the
    // later commands did not make a new one.
    delete CHelpWindow::instance();
    frame->RunCommand(cmd::kHelp);
    frame->RunCommand(cmd::kContextHelp);
    // Removed before the checks that can end the test, so that a failure does not leave the file
    // there for other tests.
    QFile::remove(HelpFilePath());
    ASSERT_EQ(script.opened.size(), 2u);
    EXPECT_EQ(script.opened[0], QUrl::fromLocalFile(HelpFilePath()));
    EXPECT_EQ(CHelpWindow::instance(), nullptr);
}

TEST_F(HelpFrameTest, TheFramesKeysAndTheShortcutsPageComeFromOneTable) {
    // A key may be bound in two ways, as the shortcut of an action or as a QShortcut below the
    // frame; either one counts.
    const QList<QShortcut*> own = frame->findChildren<QShortcut*>();
    const QString page = ShortcutsPageHtml();
    for (const ShortcutEntry& e : Shortcuts()) {
        SCOPED_TRACE(e.keys.toString().toStdString());
        EXPECT_TRUE(page.contains(e.keys.toString(QKeySequence::NativeText).toHtmlEscaped()));
        // Entries without a command, and the context help key, need only appear on the page; the
        // frame's bindings are not searched for them.
        if (e.command == 0 || e.command == cmd::kContextHelp) continue;
        bool bound = frame->action(e.command) && frame->action(e.command)->shortcut() == e.keys;
        for (QShortcut* s : own) bound = bound || (s->key() == e.keys);
        EXPECT_TRUE(bound);
    }
    // No key is given twice in one place.
    std::set<std::pair<QString, QString>> seen;
    // The place is part of the pair, so the same key may stand in the table for two places but not
    // twice for one.
    for (const ShortcutEntry& e : Shortcuts())
        EXPECT_TRUE(seen.insert({e.where, e.keys.toString()}).second) << e.keys.toString().toStdString();

    // The Help menu offers the page; it opens from the table's own text.
    QMenu* help = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == "&Help") help = a->menu();
    ASSERT_NE(help, nullptr);
    QStringList items;
    // Separators have no text of their own and are written as "-", so that the comparison covers
    // their position as well.
    for (QAction* a : help->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, (QStringList{"&About Kestrix...", "Kestrix Help", "-", "&Keyboard Shortcuts"}));
    frame->action(cmd::kShortcuts)->trigger();
    EXPECT_EQ(ShownPage(), "shortcuts.html");
    // Looks for a line of the table in the text the browser shows, which proves that the generated
    // page was loaded and not just named.
    EXPECT_TRUE(CHelpWindow::instance()->browser()->toPlainText().contains("Moves the chosen meeting one hour earlier"));

    // F6 from the table still moves between the panes.
    frame->FocusCalendar();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    // The focus may be on the pane itself or on a widget inside it.
    EXPECT_TRUE(frame->quickViewPane()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == frame->quickViewPane());
}

}  // namespace
}  // namespace krx::test
