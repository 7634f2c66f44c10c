// The list of every meeting's todos: what it shows and in which order, the
// writes of its keys, and how it follows changes made elsewhere.
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "calendar/calendarpage.h"
#include "calendar/todos/todofilter.h"
#include "calendar/todos/todomodel.h"
#include "calendar/todos/todosview.h"
#include "storage/archive.h"
#include "res/commandids.h"
#include "tests/calendar/calendar_fixture.h"
#include "tests/support/dialogscript.h"
#include "tests/support/probes.h"

namespace krx::test {
namespace {

std::string FileBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

void PutBytes(const std::string& path, const std::string& bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Hands every change of the store to the page, as the frame does.
struct PageFollower : StoreObserver {
    CCalendarPage* page = nullptr;
    void StoreChanged(const StoreNotice& notice) override {
        if (page) page->NoteChange(notice);
    }
};

class TodosViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        budget = f.add("Budget", At(2004, 3, 1, 10));
        plan = f.add("Plan", At(2004, 2, 10, 9));
        broken = f.add("Broken", At(2004, 4, 1, 9));
        f.add("No todos", At(2004, 1, 5, 9));
        ASSERT_TRUE(store().WriteTodos(budget, {{"Book room", High, 0}, {"send minutes", Low, 1}, {"Call Ann", Medium, 0}}).ok);
        ASSERT_TRUE(store().WriteTodos(plan, {{"alpha", Medium, 0}}).ok);
        // One entry, then a second that breaks off in its text.
        std::string bytes = EncodeTodos({{"Kept", Low, 0}, {"Lost", Low, 0}});
        bytes.resize(bytes.size() - 2);
        PutBytes(ItemFileName(f.host.dir(), ItemKind::Todos, broken), bytes);
        follower.page = &page;
        store().AddObserver(&follower);
        page.resize(700, 400);
        page.SwitchMode(ModeTodos);
    }
    void TearDown() override { store().RemoveObserver(&follower); }

    MeetingStore& store() { return f.host.store(); }
    CTodosView& view() { return *static_cast<CTodosView*>(page.modeView(ModeTodos)); }
    QString Cell(int row, int column) const {
        auto& v = *static_cast<CTodosView*>(page.modeView(ModeTodos));
        return v.filter()->index(row, column).data(Qt::AccessibleTextRole).toString();
    }
    // The rows on screen as "text" (and "!" for the damaged file's row).
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (int r = 0; r < view().filter()->rowCount(); ++r) {
            const QModelIndex i = view().filter()->index(r, CTodoModel::TextColumn);
            texts.push_back(i.data(CTodoModel::DamagedRole).toBool() ? "!" : i.data().toString().toStdString());
        }
        return texts;
    }
    void Select(const QString& text) {
        for (int r = 0; r < view().filter()->rowCount(); ++r)
            if (view().filter()->index(r, CTodoModel::TextColumn).data().toString() == text)
                view().table()->setCurrentIndex(view().filter()->index(r, CTodoModel::TextColumn));
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(view().table(), key, mods); }

    MeetingFixture f;
    CCalendarPage page{&f.host};
    PageFollower follower;
    std::string budget, plan, broken;
};

TEST_F(TodosViewTest, ShowsOpenOrAllTodosSortedByAnyColumnAndFiltered) {
    struct Case {
        bool all;
        int column;  // -1: as opened
        Qt::SortOrder order;
        const char* filter;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        // By meeting date, then the file's order; the damaged file's entries read, then its row.
        {false, -1, Qt::AscendingOrder, "", {"alpha", "Book room", "Call Ann", "Kept", "!"}},
        {true, -1, Qt::AscendingOrder, "", {"alpha", "Book room", "send minutes", "Call Ann", "Kept", "!"}},
        {true, CTodoModel::DateColumn, Qt::DescendingOrder, "", {"Kept", "!", "Book room", "send minutes", "Call Ann", "alpha"}},
        {true, CTodoModel::DoneColumn, Qt::AscendingOrder, "", {"!", "alpha", "Book room", "Call Ann", "Kept", "send minutes"}},
        {true, CTodoModel::DoneColumn, Qt::DescendingOrder, "", {"!", "send minutes", "alpha", "Book room", "Call Ann", "Kept"}},
        {true, CTodoModel::PriorityColumn, Qt::AscendingOrder, "", {"!", "Book room", "alpha", "Call Ann", "send minutes", "Kept"}},
        {false, CTodoModel::TextColumn, Qt::AscendingOrder, "", {"!", "alpha", "Book room", "Call Ann", "Kept"}},
        {false, CTodoModel::TextColumn, Qt::DescendingOrder, "", {"!", "Kept", "Call Ann", "Book room", "alpha"}},
        {false, CTodoModel::MeetingColumn, Qt::AscendingOrder, "", {"Kept", "!", "Book room", "Call Ann", "alpha"}},
        // The filter ignores case and keeps the damaged file's row in sight.
        {true, -1, Qt::AscendingOrder, "  MINUTES ", {"send minutes", "!"}},
        {false, -1, Qt::AscendingOrder, "minutes", {"!"}},
    };
    for (const Case& c : cases) {
        view().showBox()->setCurrentIndex(c.all ? 1 : 0);
        view().filterEdit()->setText(QString::fromLatin1(c.filter));
        view().model()->sort(c.column < 0 ? CTodoModel::DateColumn : c.column, c.order);
        EXPECT_EQ(Texts(), c.texts) << c.all << " " << c.column << " " << c.order << " '" << c.filter << "'";
    }
    // The cells of one todo, and the damaged file's reason.
    view().filterEdit()->clear();
    view().showBox()->setCurrentIndex(1);
    view().model()->sort(CTodoModel::DateColumn, Qt::AscendingOrder);
    EXPECT_EQ(Cell(2, CTodoModel::DoneColumn), "Done");
    EXPECT_EQ(Cell(2, CTodoModel::PriorityColumn), "Low");
    EXPECT_EQ(Cell(2, CTodoModel::MeetingColumn), "Budget");
    EXPECT_TRUE(Cell(5, CTodoModel::TextColumn).startsWith("The todo file of this meeting is damaged"));
}

TEST_F(TodosViewTest, KeysWriteOnlyTheTodosTwoNumbersAndNeverADamagedFile) {
    // A text stored as UTF-16 and bytes after the list: a rewrite of the
    // whole list would change both.
    ArchiveWriter w;
    w.writeInt32(2);
    w.writeInt32(Medium);
    w.writeInt32(0);
    const std::string wide = std::string("\xFF\xFE\xFF\x03", 4) + std::string("Z\0o\0\xEB\0", 6);
    std::string bytes = w.bytes() + wide;
    ArchiveWriter second;
    second.writeInt32(Low);
    second.writeInt32(0);
    second.writeString("Plan B");
    bytes += second.bytes() + "tail";
    const std::string path = ItemFileName(f.host.dir(), ItemKind::Todos, plan);
    PutBytes(path, bytes);
    store().LoadAll();  // as Refresh does: every file read again
    QCoreApplication::processEvents();
    view().showBox()->setCurrentIndex(1);

    auto expect = [&](int priority, int done) {
        std::string want = bytes;
        const std::size_t at = 4 + 8 + wide.size();
        ArchiveWriter nums;
        nums.writeInt32(priority);
        nums.writeInt32(done);
        want.replace(at, 8, nums.bytes());
        EXPECT_EQ(FileBytes(path), want);
    };
    Select("Plan B");
    Key(Qt::Key_Space);
    expect(Low, 1);
    Key(Qt::Key_Plus, Qt::ShiftModifier);
    Key(Qt::Key_Plus, Qt::ShiftModifier);
    Key(Qt::Key_Plus, Qt::ShiftModifier);  // High already: nothing more
    expect(High, 1);
    Key(Qt::Key_Minus);
    expect(Medium, 1);
    EXPECT_EQ(view().table()->currentIndex().siblingAtColumn(CTodoModel::PriorityColumn).data(CTodoModel::PriorityRole), Medium);
    EXPECT_TRUE(f.host.failures.empty());

    // The entry read before a damaged file's break stays as it is.
    const std::string brokenPath = ItemFileName(f.host.dir(), ItemKind::Todos, broken);
    const std::string brokenBytes = FileBytes(brokenPath);
    Select("Kept");
    Key(Qt::Key_Space);
    Key(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(FileBytes(brokenPath), brokenBytes);

    // In the open list a todo marked done leaves it, and the keys go on from the next.
    view().showBox()->setCurrentIndex(0);
    Select("Book room");
    Key(Qt::Key_Space);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Zo\u00EB", "Call Ann", "Kept", "!"}));
    EXPECT_EQ(view().table()->currentIndex().data().toString(), "Call Ann");
}

TEST_F(TodosViewTest, FollowsChangesMadeElsewhereAndOpensTheTodoPage) {
    MeetingStore other([this] { return f.host.dir(); });
    other.LoadAll();
    ASSERT_TRUE(other.WriteTodos(plan, {{"alpha", Medium, 0}, {"beta", High, 0}}).ok);
    // Another program's write reaches this store as a reload: everything is read again.
    store().LoadAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"alpha", "beta", "Book room", "Call Ann", "Kept", "!"}));

    // Changes of this program: one meeting's todos, its title, a new
    // meeting, a deleted one.
    ASSERT_TRUE(store().WriteTodos(plan, {{"alpha", Medium, 1}}).ok);
    MeetingRecord renamed = store().Lookup(budget);
    renamed.title = "Budget 2";
    ASSERT_TRUE(store().ModifyMeeting(renamed).ok);
    const std::string added = f.add("Later", At(2004, 5, 1, 9));
    ASSERT_TRUE(store().WriteTodos(added, {{"new one", High, 0}}).ok);
    ASSERT_TRUE(store().DeleteMeeting(broken).ok);
    EXPECT_TRUE(page.updateQueued());
    QCoreApplication::processEvents();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Book room", "Call Ann", "new one"}));
    EXPECT_EQ(Cell(0, CTodoModel::MeetingColumn), "Budget 2");
    EXPECT_FALSE(view().emptyText()->isVisibleTo(&view()));
    view().filterEdit()->setText("zzz");
    EXPECT_TRUE(view().emptyText()->isVisibleTo(&view()));
    EXPECT_EQ(view().emptyText()->text(), "No todos hold \u201czzz\u201d");
    view().filterEdit()->clear();

    // Enter opens the meeting on its todo page at the todo's place in the file.
    Select("Call Ann");
    Key(Qt::Key_Return);
    EXPECT_EQ(f.host.calls.back(), "ModifyTodo " + budget + " 2");
    EXPECT_EQ(page.selectedMeetingId(), budget);
    // The menu key offers the meeting commands, the follow-up among them.
    DialogScript script;
    script.menu = [](QPoint) { return cmd::kFollowUpMeeting; };
    Key(Qt::Key_Menu);
    EXPECT_EQ(f.host.calls.back(), "FollowUp " + budget);
}

TEST_F(TodosViewTest, DrawsTheTodoPagesPicturesInTheDoneAndPriorityCells) {
    page.show();
    view().showBox()->setCurrentIndex(1);
    const QImage shot = Snapshot(page.grab(), "todos.png");
    QTableView* table = view().table();
    auto cell = [&](int row, int column) {
        const QRect r = table->visualRect(view().filter()->index(row, column));
        return QRect(table->viewport()->mapTo(&page, r.topLeft()), r.size());
    };
    // Row 2 ("send minutes", done, low): a picture in each cell, none under the damaged file's row.
    EXPECT_GT(InkIn(shot, cell(2, CTodoModel::DoneColumn), Pixel(shot, cell(2, 0).left() + 1, cell(2, 0).top() + 1)), 20);
    EXPECT_GT(InkIn(shot, cell(2, CTodoModel::PriorityColumn), Pixel(shot, cell(2, 1).left() + 1, cell(2, 1).top() + 1)), 20);
    EXPECT_EQ(InkIn(shot, cell(5, CTodoModel::DoneColumn), Pixel(shot, cell(5, 0).left() + 1, cell(5, 0).top() + 1)), 0);
}

}  // namespace
}  // namespace krx::test
