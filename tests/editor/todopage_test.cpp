// The todo list: its orders, the sort header, cell clicks and the page.
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

#include "editor/infobox.h"
#include "editor/sortheader.h"
#include "editor/todolist.h"
#include "editor/todopage.h"
#include "editor/todosort.h"
#include "support/probes.h"
#include "tests/editor/sheet_fixture.h"

namespace krx::test {
namespace {

std::vector<std::string> Texts(const std::vector<TodoItem>& items) {
    std::vector<std::string> out;
    for (const TodoItem& i : items) out.push_back(i.text);
    return out;
}

const std::vector<TodoItem> kMixed = {{"b", Medium, 1}, {"a", Low, 0}, {"C", High, 1}, {"c", Low, 1}, {"B", High, 0}};

TEST(TodoOrder, EachCodeSortsByItsOneKeyAndKeepsTiesInOrder) {
    struct Case { int code; std::vector<std::string> expected; };
    const Case cases[] = {
        {0, {"a", "c", "b", "C", "B"}},  // Low first
        {1, {"C", "B", "b", "a", "c"}},  // High first
        {2, {"a", "B", "b", "C", "c"}},  // open first
        {3, {"b", "C", "c", "a", "B"}},  // done first
        {4, {"a", "b", "B", "c", "C"}},  // text, locale order, lower case first on a tie of letters
        {5, {"C", "c", "B", "b", "a"}},
    };
    for (const Case& c : cases) {
        std::vector<TodoItem> items = kMixed;
        SortTodos(items, c.code);
        EXPECT_EQ(Texts(items), c.expected) << "code " << c.code;
    }
}

// Sorted by text (each text's collation key made once), equal texts keep
// the order they had, in both directions.
TEST(TodoOrder, EqualTextsKeepTheirOrderWhenSortedByText) {
    for (int code : {4, 5}) {
        std::vector<TodoItem> items = {{"x", High, 0}, {"a", Low, 0}, {"x", Low, 1}, {"x", Medium, 0}};
        SortTodos(items, code);
        std::vector<std::int32_t> priorities;
        for (const TodoItem& i : items)
            if (i.text == "x") priorities.push_back(i.priority);
        EXPECT_EQ(priorities, (std::vector<std::int32_t>{High, Low, Medium})) << "code " << code;
        // "a" leads when sorting up and ends the list when sorting down, so the code really did
        // change the direction.
        EXPECT_EQ(items[code == 4 ? 0 : 3].text, "a");
    }
}

TEST(TodoOrder, IsAStrictWeakOrderForEveryCode) {
    std::vector<TodoItem> all = kMixed;
    all.push_back({"b", Medium, 1});  // an exact duplicate
    all.push_back({"\xE9t\xE9", 7, 5});  // Windows-1252 text, out-of-range values
    for (int code = 0; code < kTodoSortCount; ++code) {
        for (const TodoItem& a : all) {
            EXPECT_FALSE(TodoGoesBefore(a, a, code)) << "irreflexive, code " << code;
            for (const TodoItem& b : all) {
                if (TodoGoesBefore(a, b, code)) {
                    EXPECT_FALSE(TodoGoesBefore(b, a, code)) << "asymmetric";
                }
                for (const TodoItem& c : all) {
                    const bool ab = TodoGoesBefore(a, b, code), bc = TodoGoesBefore(b, c, code);
                    if (ab && bc) {
                        EXPECT_TRUE(TodoGoesBefore(a, c, code)) << "transitive";
                    }
                    const bool abEq = !ab && !TodoGoesBefore(b, a, code);
                    const bool bcEq = !bc && !TodoGoesBefore(c, b, code);
                    if (abEq && bcEq) {
                        // If a ties with b and b with c, a must tie with c. A comparison can be
                        // transitive and still break this rule.
                        EXPECT_FALSE(TodoGoesBefore(a, c, code) || TodoGoesBefore(c, a, code));
                    }
                }
            }
        }
    }
}

TEST(SortHeader, ClicksFollowTheImageTable) {
    // Column c has three images: 3c for the down arrow, 3c + 1 for the up arrow and 3c + 2 for the
    // emblem. A click returns 2c when it turns the column down and 2c + 1 when it turns it up. So
    // the text column, c = 2, goes from 6 to 7 and returns 5, then goes back to 6 and returns 4.
    SortHeaderImages images = kSortHeaderStart;
    EXPECT_EQ(SortHeaderClick(images, 2), 5) << "the text column starts sorted down: a click sorts up";
    EXPECT_EQ(images, (SortHeaderImages{2, 5, 7}));
    EXPECT_EQ(SortHeaderClick(images, 2), 4);
    EXPECT_EQ(images, (SortHeaderImages{2, 5, 6}));
    // The clicked column leaves its emblem for the down arrow, and the text column falls back to
    // its own emblem, 8. One column at a time shows an arrow.
    EXPECT_EQ(SortHeaderClick(images, 0), 0) << "emblem: down";
    EXPECT_EQ(images, (SortHeaderImages{0, 5, 8}));
    EXPECT_EQ(SortHeaderClick(images, 0), 1);
    EXPECT_EQ(images, (SortHeaderImages{1, 5, 8}));
    EXPECT_EQ(SortHeaderClick(images, 0), 0) << "up arrow: down again";
    EXPECT_EQ(SortHeaderClick(images, 1), 2);
    EXPECT_EQ(images, (SortHeaderImages{2, 3, 8}));
    // There are three columns, 0 to 2, so 3 is outside the header and gives no sort code.
    EXPECT_EQ(SortHeaderClick(images, 3), -1);
}

TEST(SortHeader, APressSendsTheCodeAndNeverResizes) {
    CSortHeaderCtrl header;
    header.resize(300, 20);
    header.show();
    std::vector<int> codes;
    QObject::connect(&header, &CSortHeaderCtrl::sortRequested, [&](int code) { codes.push_back(code); });
    // On the divider between the first two columns, where a resize would start.
    QTest::mousePress(header.viewport(), Qt::LeftButton, {}, QPoint(29, 10));
    QTest::mouseMove(header.viewport(), QPoint(80, 10));
    QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, QPoint(80, 10));
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(100, 10));
    // The click at x = 100 gives 4, not 5: the press on the first column had reset the text
    // column, so it starts again with the down arrow.
    EXPECT_EQ(codes, (std::vector<int>{0, 4})) << "the text column went back to its emblem";
    EXPECT_EQ(header.sectionSize(0), 30);
    EXPECT_EQ(header.sectionSize(1), 30);
    EXPECT_EQ(header.sectionSize(2), 200);
}

TEST(TodoCells, PriorityCyclesDoneFlipsTextDoesNothing) {
    EXPECT_EQ(NextPriority(High), Medium);
    EXPECT_EQ(NextPriority(Medium), Low);
    EXPECT_EQ(NextPriority(Low), High);
    // A value outside the three priorities goes to High, so one click repairs it.
    EXPECT_EQ(NextPriority(9), High);
    EXPECT_EQ(TodoColumnAt(0), 0);
    EXPECT_EQ(TodoColumnAt(30), 1);
    EXPECT_EQ(TodoColumnAt(60), 2);
    // The columns are 30, 30 and 200 wide, so 260 is the first pixel past the last one.
    EXPECT_EQ(TodoColumnAt(260), -1);
}

class TodoPageTest : public SheetTest {
protected:
    CTodoPage& Page(std::vector<TodoItem> todos = {}) {
        PutDefault();
        if (!todos.empty()) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function has
            // to return a page.
            EXPECT_TRUE(host.store().WriteTodos(kId, todos).ok);
        }
        CMeetingSheet& s = Open(false);
        s.setCurrentIndex(2);
        return *s.todoPage();
    }
    void Answer(const QString& text, int priority, bool done) {
        // Captures by value, because the reply runs later, when Answer() has returned. The
        // priority is the box's index: 0 for High, 2 for Low.
        Then<CTodoDlg>([=](CTodoDlg& d) {
            d.textEdit()->setPlainText(text);
            d.priorityBox()->setCurrentIndex(priority);
            d.doneBox()->setChecked(done);
            d.accept();
            return d.result();
        });
    }
};

TEST_F(TodoPageTest, OpensSortedByTextAndTheHeaderResorts) {
    CTodoPage& page = Page(kMixed);
    EXPECT_EQ(page.sortCode(), 4);
    EXPECT_EQ(Texts(page.list()->items()), (std::vector<std::string>{"a", "b", "B", "c", "C"}));
    page.list()->header()->Click(0);
    EXPECT_EQ(page.sortCode(), 0);
    EXPECT_EQ(page.list()->items().front().priority, Low);
    QTest::keyClick(page.list(), Qt::Key_2, Qt::ControlModifier);  // the done header, from the keyboard
    EXPECT_EQ(page.sortCode(), 2);
    EXPECT_EQ(page.list()->items().front().done, 0);
    EXPECT_EQ(page.list()->items().back().done, 1);
}

TEST_F(TodoPageTest, ASheetAskedForATodoOpensOnItsPageWithItSelected) {
    PutDefault();
    ASSERT_TRUE(host.store().WriteTodos(kId, kMixed).ok);
    for (int index = 0; index < static_cast<int>(kMixed.size()); ++index) {
        SheetRequest request{kId, false, "Modify Meeting"};
        request.page = 2;
        request.todoIndex = index;
        sheet = std::make_unique<CMeetingSheet>(host.store(), host.reporter(), request);
        ASSERT_EQ(sheet->currentIndex(), 2);
        const CTodoListCtrl& list = *sheet->todoPage()->list();
        // Checked before the row is used as an index, since -1 cast to size_t would read far
        // outside the list.
        ASSERT_GE(list.currentRow(), 0);
        // Sorted by text, the selection is on the todo at that place in the file.
        EXPECT_EQ(list.items()[static_cast<std::size_t>(list.currentRow())].text, kMixed[static_cast<std::size_t>(index)].text)
            << index;
    }
}

TEST_F(TodoPageTest, CellClicksChangeTheTodoWithoutResorting) {
    CTodoPage& page = Page({{"x", High, 0}, {"y", Medium, 0}});
    page.list()->header()->Click(0);  // Low first: y, x
    ASSERT_EQ(Texts(page.list()->items()), (std::vector<std::string>{"y", "x"}));
    // The sheet is shown so that the rows are laid out before the mouse clicks aim at them.
    sheet->show();
    const int y = page.list()->rowRect(1).center().y();
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, {}, QPoint(10, y));
        if (i == 0) {
            EXPECT_EQ(page.list()->items()[1].priority, Medium);
        }
        EXPECT_EQ(Texts(page.list()->items()), (std::vector<std::string>{"y", "x"})) << "not re-sorted";
    }
    EXPECT_EQ(page.list()->items()[1].priority, High) << "three clicks bring it back";
    EXPECT_EQ(page.list()->currentRow(), 1);
    QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, {}, QPoint(40, y));
    EXPECT_EQ(page.list()->items()[1].done, 1);
    QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, {}, QPoint(100, y));
    EXPECT_EQ(page.list()->items()[1].done, 1);
    EXPECT_EQ(page.list()->items()[1].priority, High);
}

TEST_F(TodoPageTest, AddModDelUpDown) {
    CTodoPage& page = Page();
    Answer("", 0, false);
    page.Add();
    // Add replaces an empty text with "No Subject"; Mod, further down, lets an empty text stand.
    EXPECT_EQ(page.list()->items()[0].text, "No Subject");
    Answer("Alpha", 2, true);
    page.Add();
    EXPECT_EQ(Texts(page.list()->items()), (std::vector<std::string>{"Alpha", "No Subject"}));
    EXPECT_EQ(page.list()->items()[0].priority, Low);
    EXPECT_EQ(page.list()->items()[0].done, 1);

    page.Mod();  // nothing current: no dialog
    page.list()->setCurrentRow(1);
    Then<CTodoDlg>([](CTodoDlg& d) {
        EXPECT_EQ(d.textEdit()->toPlainText(), "No Subject");
        EXPECT_EQ(d.priorityBox()->currentText(), "High");
        d.textEdit()->clear();
        d.accept();
        return d.result();
    });
    page.Mod();
    EXPECT_EQ(Texts(page.list()->items()), (std::vector<std::string>{"", "Alpha"})) << "an edited text may be empty";
    EXPECT_EQ(page.list()->currentRow(), 0) << "the current row follows its todo";

    page.Down();
    EXPECT_EQ(Texts(page.list()->items()), (std::vector<std::string>{"Alpha", ""}));
    EXPECT_EQ(page.list()->currentRow(), 1);
    page.Down();
    EXPECT_EQ(page.list()->currentRow(), 1);
    sheet->Ok();
    EXPECT_EQ(Texts(DecodeTodos(ItemBytes(ItemKind::Todos)).items), (std::vector<std::string>{"Alpha", ""}))
        << "the moved order is written";

    page.list()->setCurrentRow(-1);
    answer = MessageAnswer::Yes;
    // With no current row the question still comes, but even Yes deletes nothing.
    page.Del();
    ASSERT_EQ(messages.size(), 1u) << "asked even without a current row";
    EXPECT_EQ(messages[0], "Delete the selected Meeting Todo?");
    EXPECT_EQ(page.list()->rowCount(), 2);
    page.list()->setCurrentRow(0);
    answer = MessageAnswer::No;
    page.Del();
    EXPECT_EQ(page.list()->rowCount(), 2);
    answer = MessageAnswer::Yes;
    page.Del();
    EXPECT_EQ(page.list()->rowCount(), 1);
}

TEST_F(TodoPageTest, TheDialogWaitsForAPriority) {
    CTodoDlg dlg;
    EXPECT_EQ(dlg.priorityBox()->count(), 3);
    EXPECT_EQ(dlg.priorityBox()->currentText(), "Medium");
    // Priority 7 matches none of the three entries, so accept() refuses to close the dialog until
    // a priority is picked.
    dlg.setTodo("x", 7, 0);
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.priorityBox()->setCurrentIndex(2);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.priority(), Low);
    // The ampersand only marks the shortcut letter, so it is removed before the comparison.
    EXPECT_EQ(dlg.doneBox()->text().remove('&'), "Done");
}

TEST_F(TodoPageTest, PictureColumnsStayWhiteTheTextColumnShowsTheRowColours) {
    CTodoPage& page = Page({{"a", High, 1}, {"b", Low, 0}, {"c", Medium, 0}});
    page.list()->setCurrentRow(1);
    sheet->show();
    const QImage shot = Snapshot(page.list()->viewport()->grab(), "todo-rows.png");
    const int h = page.list()->rowHeight();
    // The text column starts at 60, after two columns of 30; 150 further on lies past the
    // one-letter texts, where the row's background shows.
    const int textX = 60 + 150;  // in the text column, past short texts
    EXPECT_EQ(Pixel(shot, textX, h / 2), Rgb(255, 255, 255));
    // Row n has its middle at n * h + h / 2, so this is row 1, the current one.
    EXPECT_EQ(Pixel(shot, textX, h + h / 2), Rgb(0, 0, 0)) << "the current row";
    EXPECT_EQ(Pixel(shot, textX, 2 * h + h / 2), Rgb(255, 255, 255));
    // 28 and 58 lie near the right edges of the two picture columns, beside the pictures, so they
    // show the background there.
    EXPECT_EQ(Pixel(shot, 28, h + h / 2), Rgb(255, 255, 255)) << "the priority column stays white";
    EXPECT_EQ(Pixel(shot, 58, h + h / 2), Rgb(255, 255, 255)) << "so does the done column";
    EXPECT_GT(InkIn(shot, QRect(0, 0, 16, h - 1), Rgb(255, 255, 255)), 10) << "the priority picture";
    // The base colour is black here, because ink is whatever differs from the row's own
    // background.
    EXPECT_GT(InkIn(shot, QRect(60, h, 60, h - 1), Rgb(0, 0, 0)), 5) << "white text on black";
    sheet->setCurrentIndex(0);
    page.list()->setCurrentRow(-1);
    const QImage plain = Snapshot(page.list()->viewport()->grab(), "todo-rows-plain.png");
    // Rows count from 0, so row 1 is odd. It is the same pixel that was black while the row was
    // current.
    EXPECT_EQ(Pixel(plain, textX, h + h / 2), Rgb(214, 227, 206)) << "odd rows tinted in the text column";
}

TEST_F(TodoPageTest, PicturesFitInTheirRowsAndStayApart) {
    CTodoPage& page = Page({{"a", High, 1}, {"b", Medium, 1}, {"c", Low, 0}});
    sheet->show();
    const QImage shot = Snapshot(page.list()->viewport()->grab(), "todo-pictures.png");
    const int h = page.list()->rowHeight();
    const QRgb white = Rgb(255, 255, 255);
    for (int row = 0; row < 3; ++row) {
        const int top = row * h;
        for (const int left : {0, 30}) {
            if (left == 30 && row == 2) continue;  // an open todo shows the blank picture
            // Starts one pixel inside the column and looks at a strip 14 wide for the picture.
            const int x = left + 1;
            EXPECT_GT(InkIn(shot, QRect(x, top, 14, h), white), 10) << "row " << row << " column at " << left;
            // Each picture keeps kTodoPictureGap clear rows of pixels above and below, so pictures
            // in neighbouring rows are at least twice that apart.
            EXPECT_EQ(InkIn(shot, QRect(x, top, 14, kTodoPictureGap), white), 0) << "row " << row << " top";
            EXPECT_EQ(InkIn(shot, QRect(x, top + h - kTodoPictureGap, 14, kTodoPictureGap), white), 0)
                << "row " << row << " bottom";
        }
    }
}

}  // namespace
}  // namespace krx::test
