#include "editor/todopage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controls/dlu.h"
#include "editor/edittext.h"
#include "editor/infobox.h"
#include "editor/itemlistdraw.h"
#include "editor/itempages.h"
#include "editor/sortheader.h"
#include "editor/todolist.h"
#include "editor/todosort.h"
#include "res/dialogs.h"
#include "res/strings.h"

namespace krx {

// ---- the todo dialog ------------------------------------------------------------

CTodoDlg::CTodoDlg(QWidget* parent)
    : QDialog(parent), text_(new QPlainTextEdit(this)), priorityBox_(new QComboBox(this)), done_(new QCheckBox(this)) {
    setWindowTitle(QStringLiteral("Todo"));
    setFixedSize(DluX(152), DluY(134));
    text_->setGeometry(DluRect(11, 20, 116, 34));
    SetUpMultiLineEdit(text_);
    priorityBox_->setGeometry(DluRect(43, 60, 60, 14));
    priorityBox_->addItem(QStringLiteral("High"), int(High));
    priorityBox_->addItem(QStringLiteral("Medium"), int(Medium));
    priorityBox_->addItem(QStringLiteral("Low"), int(Low));
    done_->setText(QStringLiteral("D&one"));
    done_->setLayoutDirection(Qt::RightToLeft);  // the text left of the box
    done_->setGeometry(DluRect(6, 79, 47, 12));
    auto* todoLabel = new QLabel(QStringLiteral("&Todo"), this);
    todoLabel->setGeometry(DluRect(6, 8, 52, 11));
    todoLabel->setBuddy(text_);
    auto* priorityLabel = new QLabel(QStringLiteral("&Priority"), this);
    priorityLabel->setGeometry(DluRect(6, 64, 36, 8));
    priorityLabel->setBuddy(priorityBox_);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(DluRect(19, 98, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(DluRect(83, 98, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CTodoDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(text_, priorityBox_);
    setTabOrder(priorityBox_, done_);
    setTabOrder(done_, ok);
    setTabOrder(ok, cancel);
    setTodo(QString(), Medium, 0);
    text_->setFocus();
}

void CTodoDlg::setTodo(const QString& text, int priority, int done) {
    text_->setPlainText(text);
    priority_ = priority;
    // The priority doubles as the entry's index, which relies on the entries having been added in
    // the order High, Medium, Low.
    priorityBox_->setCurrentIndex(priority >= High && priority <= Low ? priority : -1);
    done_->setChecked(done != 0);
}

QString CTodoDlg::text() const { return text_->toPlainText(); }
int CTodoDlg::done() const { return done_->isChecked() ? 1 : 0; }

void CTodoDlg::accept() {
    if (priorityBox_->currentIndex() < 0) {
        priorityBox_->setFocus();
        return;
    }
    // Until here priority() still returns what setTodo was given, even if another entry has been
    // picked, so read it after the dialog was accepted.
    priority_ = priorityBox_->currentData().toInt();
    QDialog::accept();
}

// ---- the page -----------------------------------------------------------------------

CTodoPage::CTodoPage(CMeetingSheet& sheet)
    : CSheetPage(sheet, QStringLiteral("Todo"), 61451, 61452),
      list_(new CTodoListCtrl(this)),
      info_(new CInfoBox(this)),
      sortCode_(kTodoStartSort) {
    setFixedSize(DluX(270), DluY(140));
    list_->setGeometry(DluRect(15, 7, 190, 92));
    info_->setGeometry(DluRect(15, 100, 190, 37));
    struct Button { const char* text; int y; void (CTodoPage::*run)(); };
    const Button buttons[] = {{"&Add", 17, &CTodoPage::Add}, {"&Mod", 37, &CTodoPage::Mod},
                              {"&Del", 57, &CTodoPage::Del}, {"&Up", 77, &CTodoPage::Up},
                              {"Do&wn", 97, &CTodoPage::Down}};
    // Chains the tab order from the list through the buttons in table order.
    QWidget* previous = list_;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setGeometry(DluRect(213, b.y, 30, 12));
        // Inside a dialog a push button is otherwise auto-default and would take Enter when
        // focused.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.run);
        setTabOrder(previous, button);
        previous = button;
    }
    connect(list_, &CItemListView::rowClicked, this, &CTodoPage::RefreshInfo);
    connect(list_, &CItemListView::activated, this, &CTodoPage::Mod);
    connect(list_, &CItemListView::deleteRequested, this, &CTodoPage::Del);
    // Just the sign of the step counts; the row moves by one place.
    connect(list_, &CItemListView::moveRequested, this, [this](int step) { step < 0 ? Up() : Down(); });
    // Marks the change without sorting, so the row stays under the pointer for another press.
    connect(list_, &CTodoListCtrl::cellChanged, this, [this] { modified_ = true; });
    connect(list_->header(), &CSortHeaderCtrl::sortRequested, this, &CTodoPage::SortWith);
}

void CTodoPage::Load() {
    ItemList<TodoItem> read = store().ReadTodos(meetingId());
    damaged_ = read.damaged;
    // setItems clears the current row, and selectOnLoad_ counts in file order, so the row has to
    // be chosen after this call and before the sort.
    list_->setItems(std::move(read.items));
    // The sort below keeps the current row on its todo.
    if (selectOnLoad_ >= 0 && selectOnLoad_ < list_->rowCount()) list_->setCurrentRow(selectOnLoad_);
    info_->SetBackgroundColor(kItemRowTint);
    SortWith(kTodoStartSort);
    if (damaged_) ReportDamagedItems(this, QStringLiteral("todo list"), read.error);
}

void CTodoPage::SortWith(int code) {
    // Remembered so that Add, Mod and Del can sort the same way again.
    sortCode_ = code;
    list_->sort(code);
    RefreshInfo();
}

void CTodoPage::RefreshInfo() {
    const int row = list_->currentRow();
    info_->setPlainText(row >= 0 ? EditorText(list_->items()[static_cast<std::size_t>(row)].text) : QString());
}

void CTodoPage::Add() {
    if (!ListHasRoom(this, list_->items().size())) return;
    CTodoDlg dlg(this);
    if (CurrentDialogs().Exec(dlg) != QDialog::Accepted) return;
    // Just a truly empty text is replaced; one made of blanks is kept as typed.
    const QString text = dlg.text().isEmpty() ? QStringLiteral("No Subject") : dlg.text();
    list_->append(TodoItem{EditedText(text, QString(), std::string()), dlg.priority(), dlg.done()});
    modified_ = true;
    SortWith(sortCode_);
}

void CTodoPage::Mod() {
    const int row = list_->currentRow();
    if (row < 0) return;
    // A copy, so the old values stay valid whatever happens to the list while the dialog is open.
    const TodoItem item = list_->items()[static_cast<std::size_t>(row)];
    CTodoDlg dlg(this);
    const QString shown = EditorText(item.text);
    dlg.setTodo(shown, item.priority, item.done);
    if (CurrentDialogs().Exec(dlg) != QDialog::Accepted) return;
    // The done flag keeps its stored value when the box was left alone.
    const std::int32_t done = (dlg.done() != 0) == (item.done != 0) ? item.done : dlg.done();
    // With a stored flag of 5, a box left ticked writes 5 and an unticked one 0; a stored 0 that
    // gets ticked becomes 1.
    list_->replace(row, TodoItem{EditedText(dlg.text(), shown, item.text), dlg.priority(), done});
    modified_ = true;
    SortWith(sortCode_);
}

void CTodoPage::Del() {
    // Asked before anything else: without a current row, Yes only sorts again.
    if (ShowMessageText(QStringLiteral("Delete the selected Meeting Todo?"), MessageKind::Confirm, this) !=
        MessageAnswer::Yes)
        return;
    if (list_->currentRow() >= 0) {
        list_->remove(list_->currentRow());
        modified_ = true;
    }
    SortWith(sortCode_);
}

void CTodoPage::Up() {
    if (list_->move(-1)) modified_ = true;
}

void CTodoPage::Down() {
    if (list_->move(1)) modified_ = true;
}

// Expects a loaded page: before Load the list is empty and damaged_ is false, so an empty list
// would be handed over.
void CTodoPage::Stage(MeetingChange& change) {
    // A damaged file the user did not touch stays as it is on disk rather
    // than being cut down to the entries that could be read.
    if (damaged_ && !modified_) return;
    // The rows go over in the order shown, so a sort is written too although it does not set
    // modified_.
    change.todos = list_->items();
}

void CTodoPage::Committed() {
    // After a change Stage handed over the full list, so the file now matches it. Without one a
    // damaged file was left alone and stays marked. modified_ itself is not reset.
    if (modified_) damaged_ = false;
}

}  // namespace krx
