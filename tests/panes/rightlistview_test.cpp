/*
 * Checks the quick view pane at three levels: caption and geometry functions, the list of entries
 * without a widget, and the shown pane under mouse and keys. The list starts with three fixed
 * entries, may hold an export entry at index 3, and ends with shortcuts taken from a map of
 * meetings. Showing or hiding the export entry therefore shifts the shortcuts by one, which many
 * of the indexes below rely on. In the pane tests scripted answers replace the menu and the
 * message box, and the actions write to a log that is compared as a whole.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "panes/rightlistview.h"
#include "res/commandids.h"
#include "res/strings.h"
#include "tests/support/dialogscript.h"

namespace krx {
namespace {

using namespace rightpane;

TEST(QuickViewCaption, LongTitlesKeepFourteenCharactersAndAnEllipsis) {
    struct Case {
        QString title, caption;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x85");  // outside the BMP: two UTF-16 units
    // Cutting begins at 16 letters but then keeps 14, so 15 letters stay whole and a cut caption
    // is 17 characters with its dots. Letters are counted, not UTF-16 units: sixteen emoji are cut
    // after 28 units, between two surrogate pairs.
    const std::vector<Case> cases = {
        {"", ""},
        {"abcdefghijklmn", "abcdefghijklmn"},                        // 14
        {"abcdefghijklmno", "abcdefghijklmno"},                      // 15: whole
        {"abcdefghijklmnop", "abcdefghijklmn..."},                   // 16
        {"Quarterly budget review", "Quarterly budg..."},            // 23
        {QString::fromUtf8("\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB\xC3\xAF\xC3\xAE\xC3\xB4\xC3\xBB\xC3\xBF"),  // 16
         QString::fromUtf8("\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB\xC3\xAF\xC3\xAE\xC3\xB4...")},
        {emoji.repeated(15), emoji.repeated(15)},                    // 15 letters, 30 units: whole
        {emoji.repeated(16), emoji.repeated(14) + "..."},            // never half a letter
    };
    for (const Case& c : cases) EXPECT_EQ(Caption(c.title), c.caption) << c.title.toStdString();
}

TEST(QuickViewGeometry, EntriesOfNinetyPixelsWithPictureAndCaptionBand) {
    // Entry 1 starts at 90, so its picture is at y 100 and x (150 - 32) / 2 = 59, and its caption
    // band begins 65 pixels down, at 155.
    const EntryLayout l = LayoutEntry(1, 0, 150);
    EXPECT_EQ(l.fill, QRect(0, 90, 150, 89));
    EXPECT_EQ(l.picture, QPoint(59, 100));
    EXPECT_EQ(l.caption, QRect(0, 155, 150, 20));
    EXPECT_EQ(LayoutEntry(3, 2, 40).picture, QPoint(4, 100));
    struct Case {
        int y, top, count, entry;
    };
    // The number of entries varies here, so it decides the lower end: y 270 is entry 3 of four but
    // misses a list of three. With top 2, y 180 gives 2 + 2 = 4, which equals the count and so is
    // -1.
    for (const Case c : {Case{0, 0, 3, 0}, {89, 0, 3, 0}, {90, 0, 3, 1}, {269, 0, 3, 2}, {270, 0, 3, -1},
                         {270, 0, 4, 3}, {-1, 0, 4, -1}, {0, 1, 4, 1}, {179, 2, 4, 3}, {180, 2, 4, -1}})
        EXPECT_EQ(EntryAt(c.y, c.top, c.count), c.entry) << c.y << " top " << c.top;
}

MeetingRecord Record(const std::string& id, const std::string& title, int icon) {
    MeetingRecord r;
    r.id = id;
    r.title = title;
    r.iconIndex = icon;
    return r;
}

// Collects the texts in list order, so one comparison covers content, order and length.
std::vector<QString> Texts(const QuickViewEntries& e) {
    std::vector<QString> texts;
    for (int i = 0; i < e.count(); ++i) texts.push_back(e.at(i).text);
    return texts;
}

TEST(QuickViewEntriesTest, ExportEntryComesOnceAndGoesWithoutTakingAShortcut) {
    QuickViewMap map;
    map.set("A", Record("A", "Alpha", 7));
    map.set("B", Record("B", "Beta", 0));
    QuickViewEntries e;
    e.Reset(map);
    const std::vector<QString> listed = Texts(e);
    ASSERT_EQ(e.count(), 5);
    EXPECT_EQ(e.firstShortcutIndex(), 3);
    EXPECT_FALSE(e.isFixed(3));

    // The result tells whether the list changed, so a repeated call returns false and adds
    // nothing.
    EXPECT_TRUE(e.ShowExport());
    EXPECT_FALSE(e.ShowExport());  // a second report build: still one entry
    EXPECT_EQ(e.count(), 6);
    EXPECT_EQ(e.at(3).text, "Export Meeting");
    EXPECT_EQ(e.firstShortcutIndex(), 4);
    EXPECT_TRUE(e.isFixed(3));
    EXPECT_EQ(e.pictureOf(3), 3);

    // Rebuilding replaces the shortcuts from the map but must leave the export entry in front of
    // them.
    e.RebuildShortcuts(map);  // a refresh while the report is shown
    EXPECT_EQ(e.count(), 6);
    EXPECT_EQ(e.at(3).text, "Export Meeting");

    EXPECT_TRUE(e.HideExport());
    EXPECT_FALSE(e.HideExport());
    // Comparing with the list taken before the export entry appeared shows that hiding it removed
    // neither Alpha nor Beta.
    EXPECT_EQ(Texts(e), listed);
}

TEST(QuickViewEntriesTest, PicturesFollowTheIconAndAVanishedMeetingIsBlank) {
    QuickViewMap map;
    map.set("A", Record("A", "Alpha", 7));
    map.set("Z", MeetingRecord{});  // its meeting is gone
    QuickViewEntries e;
    e.Reset(map);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.pictureOf(i), i);
    // Entries are recognised by id rather than by position, so the test does not depend on the
    // map's order.
    for (int i = e.firstShortcutIndex(); i < e.count(); ++i) {
        const QuickViewEntry& entry = e.at(i);
        EXPECT_TRUE(entry.shortcut);
        if (entry.id == "A") {
            // Pictures 0 to 3 belong to the fixed and export entries, so a meeting's icon is
            // counted from 4: icon 7 is picture 11.
            EXPECT_EQ(e.pictureOf(i), 4 + 7);
        }
        if (entry.id == "Z") {
            EXPECT_EQ(entry.text, "");
            // A blank record still gets the first meeting picture, 4, rather than -1, which marks
            // an index past the end.
            EXPECT_EQ(e.pictureOf(i), 4);
        }
    }
    EXPECT_EQ(e.pictureOf(e.count()), -1);
}

TEST(QuickViewEntriesTest, AppendListsEachIdOnce) {
    QuickViewMap map;
    QuickViewEntries e;
    e.Reset(map);
    // The id alone is not enough: an entry is added only if the map knows it.
    e.AppendShortcut("A", map);  // the map is empty: nothing
    EXPECT_EQ(e.count(), 3);
    map.set("A", MeetingRecord{});
    e.AppendShortcut("A", map);
    EXPECT_EQ(e.count(), 4);
    map.set("A", Record("A", "Alpha, back again", 1));
    e.AppendShortcut("A", map);  // its meeting came back: the entry is updated, not doubled
    EXPECT_EQ(Texts(e), (std::vector<QString>{"QuickAdd", "Help", "Exit", "Alpha, back again"}));
}

// Runs the pane on a map with one meeting, "Budget", so it opens with four entries and the
// shortcut at index 3. Tests steer it through answer and menuChoice, which the scripted dialogs
// read at the moment they are asked, so a test can change them between two clicks.
class QuickViewPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.set("2004010109000010", Record("2004010109000010", "Budget", 2));
        // Counts the menus opened and returns the preset command in place of a real popup, which
        // would wait for a user.
        script.menu = [this](QPoint) {
            ++menus;
            return menuChoice;
        };
        script.message = [this](const QString& text, MessageKind) {
            questions.push_back(text);
            return answer;
        };
        QuickViewActions a;
        a.quickAdd = [this] { calls.push_back("quickAdd"); };
        a.help = [this] { calls.push_back("help"); };
        a.exit = [this] { calls.push_back("exit"); };
        a.exportMeeting = [this] { calls.push_back("export"); };
        a.view = [this](const std::string& id) { calls.push_back("view " + id); };
        a.remove = [this](const std::string& id) {
            calls.push_back("remove " + id);
            // Logging alone would not do: the pane was given this same map, so the meeting has to
            // leave it for the shortcut to be gone.
            map.remove(id);
        };
        pane = std::make_unique<CRightListView>(&map, a);
        pane->resize(150, 500);
        pane->InitialUpdate();
        pane->show();
    }
    // Aims at the middle of an entry and assumes the pane is not scrolled, so entry 3 is clicked
    // at y 315.
    void Click(int entry) { QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(70, entry * 90 + 45)); }
    // Sends a press without a release, which is enough to open the menu.
    void RightClick(int entry) { QTest::mousePress(pane->viewport(), Qt::RightButton, {}, QPoint(70, entry * 90 + 45)); }

    test::DialogScript script;
    QuickViewMap map;
    // Declared after the script and the map, so it is destroyed while both still exist.
    std::unique_ptr<CRightListView> pane;
    std::vector<std::string> calls;
    std::vector<QString> questions;
    MessageAnswer answer = MessageAnswer::Yes;
    int menus = 0;
    int menuChoice = cmd::kRemoveShortcut;
};

TEST_F(QuickViewPaneTest, ClicksReachTheirActionsAndExitAsksFirst) {
    Click(0);
    Click(1);
    Click(3);
    Click(4);  // below the last entry
    // A refusal still records the question but no call, hence two questions and a single "exit" in
    // the lists below.
    answer = MessageAnswer::No;
    Click(2);
    answer = MessageAnswer::Yes;
    Click(2);
    // The export entry takes index 3 and pushes the shortcut to 4, where a click missed before.
    pane->ShowExportEntry();
    Click(3);
    Click(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"quickAdd", "help", "view 2004010109000010", "exit", "export",
                                               "view 2004010109000010"}));
    EXPECT_EQ(questions, (std::vector<QString>(2, KrxString(str::kConfirmClose))));
}

TEST_F(QuickViewPaneTest, RemoveAsksAndOnlyShortcutsHaveTheMenu) {
    // Entries 0 to 2 are fixed, and 5 lies below the last one at y 495, still inside the 500-pixel
    // pane.
    for (int entry : {0, 1, 2, 5}) RightClick(entry);
    pane->ShowExportEntry();
    RightClick(3);  // the export entry is not a shortcut
    EXPECT_EQ(menus, 0);

    answer = MessageAnswer::No;
    // The shortcut is at 4 now that the export entry precedes it.
    RightClick(4);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(questions, std::vector<QString>{KrxString(str::kConfirmRemoveShortcut)});
    EXPECT_EQ(pane->count(), 5);

    menuChoice = 0;  // the menu closed without a choice
    RightClick(4);
    // Still the one question from before: closing the menu without a choice must not ask.
    EXPECT_EQ(questions.size(), 1u);

    answer = MessageAnswer::Yes;
    menuChoice = cmd::kRemoveShortcut;
    RightClick(4);
    EXPECT_EQ(calls, std::vector<std::string>{"remove 2004010109000010"});
    EXPECT_EQ(pane->count(), 4);  // the fixed entries and the export entry stay
    EXPECT_TRUE(pane->exportShown());
}

TEST_F(QuickViewPaneTest, TheKeyboardMovesActivatesAndRemoves) {
    // This click on entry 0 also runs its action, which is the "quickAdd" at the head of the calls
    // below.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(70, 45));
    EXPECT_FALSE(pane->hasFocus());  // a click takes no focus
    pane->setFocus();
    QTest::keyClick(pane.get(), Qt::Key_Up);  // stays on the first entry
    EXPECT_EQ(pane->currentEntry(), 0);
    QTest::keyClick(pane.get(), Qt::Key_Down);
    // Down moved to entry 1, so Return runs "help"; moving by itself adds no call.
    QTest::keyClick(pane.get(), Qt::Key_Return);
    QTest::keyClick(pane.get(), Qt::Key_End);
    EXPECT_EQ(pane->currentEntry(), 3);
    QTest::keyClick(pane.get(), Qt::Key_Space);
    QTest::keyClick(pane.get(), Qt::Key_Down);  // stays on the last entry
    EXPECT_EQ(pane->currentEntry(), 3);
    QTest::keyClick(pane.get(), Qt::Key_Home);
    // Home went back to entry 0, so neither Delete nor the Menu key has a shortcut to act on, and
    // no question or menu may appear.
    QTest::keyClick(pane.get(), Qt::Key_Delete);  // a fixed entry: nothing to remove
    QTest::keyClick(pane.get(), Qt::Key_Menu);
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(questions.empty());
    QTest::keyClick(pane.get(), Qt::Key_End);
    // The scripted menu picks Remove and the scripted answer is Yes, so this one key press goes
    // through the whole removal.
    QTest::keyClick(pane.get(), Qt::Key_F10, Qt::ShiftModifier);  // the menu, then Remove
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"quickAdd", "help", "view 2004010109000010",
                                               "remove 2004010109000010"}));
    // The removed shortcut was entry 3 of four, so the current entry has to step back to stay
    // within the three that remain.
    EXPECT_EQ(pane->currentEntry(), 2);  // the last entry left
}

TEST_F(QuickViewPaneTest, DeleteAsksBeforeRemovingTheCurrentShortcut) {
    pane->setFocus();
    QTest::keyClick(pane.get(), Qt::Key_End);
    // Delete goes straight to the question without the menu, so the menu count stays 0 to the end.
    // A No leaves the shortcut current, and the second Delete can act on it without moving again.
    answer = MessageAnswer::No;
    QTest::keyClick(pane.get(), Qt::Key_Delete);
    EXPECT_EQ(pane->count(), 4);
    answer = MessageAnswer::Yes;
    QTest::keyClick(pane.get(), Qt::Key_Delete);
    EXPECT_EQ(pane->count(), 3);
    EXPECT_EQ(questions, (std::vector<QString>(2, KrxString(str::kConfirmRemoveShortcut))));
    EXPECT_EQ(menus, 0);
}

}  // namespace
}  // namespace krx
