#include "calendar/todos/todosview.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>

#include "calendar/shared/calendarhost.h"
#include "calendar/todos/tododelegate.h"
#include "calendar/todos/todofilter.h"
#include "calendar/todos/todomodel.h"
#include "controls/calendarborder.h"
#include "controls/gridkeys.h"
#include "controls/meetingmenu.h"
#include "document/datetext.h"

namespace krx {

// The initialisers follow the order in which the header declares the members, and they depend on
// it: the filter takes the finished model, and the empty text is a child of the table's viewport.
CTodosView::CTodosView(CalendarHost* host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      model_(new CTodoModel(host->meetings(), this)),
      filter_(new CTodoFilter(model_, this)),
      table_(new QTableView(this)),
      show_(new QComboBox(this)),
      filterEdit_(new QLineEdit(this)),
      empty_(new QLabel(table_->viewport())) {
    setAutoFillBackground(true);
    model_->setWriter([this](const MeetingTodos& meeting, std::size_t index, std::int32_t priority,
                             std::int32_t done) {
        return host_->commands().SetTodoState(meeting.id, index, meeting.todos[index], priority, done);
    });

    show_->addItem(QStringLiteral("Open todos"));
    show_->addItem(QStringLiteral("All todos"));
    show_->setAccessibleName(QStringLiteral("Show"));
    connect(show_, &QComboBox::currentIndexChanged, this, [this](int i) { filter_->setShowAll(i == 1); });
    filterEdit_->setPlaceholderText(QStringLiteral("Filter by text"));
    filterEdit_->setClearButtonEnabled(true);
    filterEdit_->setAccessibleName(QStringLiteral("Filter"));
    connect(filterEdit_, &QLineEdit::textChanged, filter_, &CTodoFilter::setText);

    auto* bar = new QHBoxLayout;
    auto* showLabel = new QLabel(QStringLiteral("&Show:"), this);
    showLabel->setBuddy(show_);
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setBuddy(filterEdit_);
    bar->addWidget(showLabel);
    bar->addWidget(show_);
    bar->addSpacing(12);
    bar->addWidget(filterLabel);
    bar->addWidget(filterEdit_, 1);

    // The header has no sections until the model is set, so this has to come before the column
    // widths below.
    table_->setModel(filter_);
    table_->setItemDelegate(new CTodoDelegate(table_));
    table_->setAccessibleName(QStringLiteral("Todos"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Space, + and - are taken by eventFilter and write through setData, so no key or click may
    // open an editor.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->setShowGrid(false);
    table_->setTabKeyNavigation(false);
    // Fixed row heights and column widths: nothing is measured row by row,
    // which a list of a few hundred thousand todos could not afford.
    QHeaderView* rows = table_->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(std::max(fontMetrics().height() + 6, 20));
    QHeaderView* columns = table_->horizontalHeader();
    columns->setSectionsClickable(true);
    columns->setHighlightSections(false);
    columns->setSortIndicatorShown(false);  // the model's own arrows show the order
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    const QFontMetrics fm = fontMetrics();
    columns->resizeSection(CTodoModel::DoneColumn, fm.horizontalAdvance(QStringLiteral("Done")) + 40);
    columns->resizeSection(CTodoModel::PriorityColumn, fm.horizontalAdvance(QStringLiteral("Priority")) + 40);
    columns->resizeSection(CTodoModel::MeetingColumn, 180);
    // A sample with two digits in month, day and hour, so that the column has room for long dates
    // as well as short ones.
    const OleDateTime sample = OleDateTime::FromParts(2000, 12, 28, 23, 59, 0);
    columns->resizeSection(CTodoModel::DateColumn,
                           fm.horizontalAdvance(ShortDateText(sample) + QLatin1Char(' ') + ShortTimeText(sample)) + 40);
    // Has to follow the call that makes every section Interactive, which would undo it. The text
    // column takes the width the fixed ones leave over.
    columns->setSectionResizeMode(CTodoModel::TextColumn, QHeaderView::Stretch);
    connect(columns, &QHeaderView::sectionClicked, this, &CTodosView::SortBy);
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double-click on a picture changes it twice; it opens only from the other cells.
        if (index.column() != CTodoModel::DoneColumn && index.column() != CTodoModel::PriorityColumn) OpenCurrent();
    });
    table_->installEventFilter(this);
    empty_->setAlignment(Qt::AlignCenter);
    // The label lies over the whole viewport; without this it would catch the clicks and
    // right-clicks meant for the table.
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    empty_->hide();
    table_->viewport()->installEventFilter(this);
    // These signals cover the ways the number of rows can change. A mere change of data leaves the
    // text as it is.
    connect(filter_, &QAbstractItemModel::modelReset, this, &CTodosView::UpdateEmptyText);
    connect(filter_, &QAbstractItemModel::layoutChanged, this, &CTodosView::UpdateEmptyText);
    connect(filter_, &QAbstractItemModel::rowsInserted, this, &CTodosView::UpdateEmptyText);
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, &CTodosView::UpdateEmptyText);
    table_->setContextMenuPolicy(Qt::DefaultContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(table_, 1);
    // Giving the view the focus puts it on the table, where the keys are handled.
    setFocusProxy(table_);
}

// The date and meeting passed in play no part. A rebuild may leave no current row, and the keys
// act on the current row only, so the first one is chosen then; the other path leaves the current
// row alone.
void CTodosView::Show(const OleDateTime&, const std::string&) {
    if (reopen_) {
        reopen_ = false;
        model_->Rebuild();
        if (filter_->rowCount() > 0 && !table_->currentIndex().isValid())
            table_->setCurrentIndex(filter_->index(0, CTodoModel::TextColumn));
    } else {
        model_->ApplyChanges();
    }
    CountRebuild();
}

void CTodosView::Note(const StoreNotice& notice) { model_->cache().Note(notice); }

// Answers for everything the cache has collected, not for the notice passed in, so a notice must
// have gone through Note before it can count here.
bool CTodosView::Shows(const StoreNotice&) const { return model_->cache().hasPending(); }

void CTodosView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawCalendarBorder(painter, rect());
}

void CTodosView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden by a switch to another mode, not by the window's minimizing.
    if (!event->spontaneous()) reopen_ = true;
}

void CTodosView::UpdateEmptyText() {
    const bool none = filter_->rowCount() == 0;
    empty_->setVisible(none);
    if (!none) return;
    empty_->setText(!filter_->text().isEmpty() ? QStringLiteral("No todos hold \u201c%1\u201d").arg(filter_->text())
                    : filter_->showAll()       ? QStringLiteral("No meeting has a todo")
                                               : QStringLiteral("No open todos"));
    empty_->setGeometry(table_->viewport()->rect());
}

// Gives the model's row, not the table's, or -1 without a current row. Callers hand the -1
// straight to meetingAt and rely on getting null for it.
int CTodosView::currentSourceRow() const {
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? filter_->mapToSource(current).row() : -1;
}

std::string CTodosView::selectedMeetingId() const {
    const MeetingTodos* meeting = model_->meetingAt(currentSourceRow());
    return meeting ? meeting->id : std::string();
}

void CTodosView::ToggleDone() {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) return;
    const QModelIndex cell = current.siblingAtColumn(CTodoModel::DoneColumn);
    const QVariant done = cell.data(CTodoModel::DoneRole);
    // No value means there is no done box to flip in this row.
    if (!done.isValid()) return;
    // Taken before the write, which may remove the row. If row 4 of five goes, four are left and
    // min(4, 3) makes the new last row current.
    const int row = current.row();
    filter_->setData(cell, done.toInt() != 0 ? 0 : 1, CTodoModel::DoneRole);
    // A todo marked done may have left the open list: the keys go on from
    // the row that took its place.
    if (!table_->currentIndex().isValid() && filter_->rowCount() > 0)
        table_->setCurrentIndex(filter_->index(std::min(row, filter_->rowCount() - 1), CTodoModel::TextColumn));
}

void CTodosView::StepPriority(int step) {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) return;
    const QModelIndex cell = current.siblingAtColumn(CTodoModel::PriorityColumn);
    const QVariant priority = cell.data(CTodoModel::PriorityRole);
    if (!priority.isValid()) return;
    // Priority numbers grow from High to Low, so a step of -1 raises. At an end the clamp gives
    // back the old value, and setData is still called with it.
    filter_->setData(cell, std::clamp(priority.toInt() + step, int(High), int(Low)), CTodoModel::PriorityRole);
}

void CTodosView::OpenCurrent() {
    const int row = currentSourceRow();
    const MeetingTodos* meeting = model_->meetingAt(row);
    if (!meeting) return;
    // A copy: the sheet's changes come back through the store and may
    // rebuild the rows.
    const std::string id = meeting->id;
    host_->commands().ModifyMeetingTodo(id, model_->todoIndexAt(row));
}

void CTodosView::SortBy(int column) {
    // Only a column already sorted ascending turns to descending. As the model starts with the
    // date ascending, a first click on the date header gives the latest first.
    const Qt::SortOrder order = column == model_->sortColumn() && model_->sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    model_->sort(column, order);
    if (table_->currentIndex().isValid()) table_->scrollTo(table_->currentIndex());
}

void CTodosView::ShowMenu(const QPoint& globalPos) {
    const int command = ExecMeetingMenu(this, globalPos);
    // Add opens where the toolbar's Add would: the list shows no day of its own.
    if (command != 0)
        RunMeetingCommand(host_->commands(), command, selectedMeetingId(),
                          NewMeetingStart(host_->pickerDateTime(), OleDateTime::Now()));
}

bool CTodosView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport()) {
        // Keeps the empty text centred as the table changes size. The event is only watched, so
        // the viewport still gets it.
        if (event->type() == QEvent::Resize) empty_->setGeometry(table_->viewport()->rect());
        return false;
    }
    if (watched != table_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() == QContextMenuEvent::Mouse) {
            const QModelIndex at = table_->indexAt(table_->viewport()->mapFromGlobal(menu->globalPos()));
            // The menu's commands act on the current row, so a right-click first moves it under
            // the mouse. A click below the last row leaves it where it was.
            if (at.isValid()) table_->setCurrentIndex(at);
        }
        const QRect current = table_->visualRect(table_->currentIndex());
        ShowMenu(menu->reason() == QContextMenuEvent::Mouse || !current.isValid()
                     ? menu->globalPos()
                     : table_->viewport()->mapToGlobal(current.bottomLeft()));
        return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (keys::Matches(key, keys::kContextMenu)) {
        const QRect current = table_->visualRect(table_->currentIndex());
        ShowMenu(table_->viewport()->mapToGlobal(current.isValid() ? current.bottomLeft() : QPoint(0, 0)));
        return true;
    }
    // Shift is ignored because + needs it on many keyboards, and the keypad flag so that the
    // keypad's + and - work too. With Ctrl, Alt or Meta held the key goes on to the table.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier) return false;
    switch (key->key()) {
    case Qt::Key_Space: ToggleDone(); return true;
    // Plus raises the priority, which means a smaller number. Returning true keeps the table's own
    // handling away from these keys.
    case Qt::Key_Plus: StepPriority(-1); return true;
    case Qt::Key_Minus: StepPriority(1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: OpenCurrent(); return true;
    default: return false;
    }
}

}  // namespace krx
