#include "editor/todolist.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/text.h"
#include "editor/itemlistdraw.h"
#include "editor/itemrows.h"
#include "editor/sortheader.h"
#include "editor/todosort.h"
#include "res/bitmapids.h"

namespace krx {

CTodoListCtrl::CTodoListCtrl(QWidget* parent)
    : CItemListView(parent), header_(new CSortHeaderCtrl(this)), images_(LoadImageList(bmp::kTodoPictures, 16)) {
    setRowHeight(TodoRowHeight(images_.cellSize().height(), QFontMetrics(font()).height()));
    // Reserves the strip that resizeEvent fills with the header; without it the header would cover
    // the first rows.
    setViewportMargins(0, header_->sizeHint().height(), 0, 0);
}

void CTodoListCtrl::resizeEvent(QResizeEvent* event) {
    CItemListView::resizeEvent(event);
    // The header is a child of the list, not of the viewport, so it is placed in the list's
    // coordinates, directly above the viewport.
    const QRect area = viewport()->geometry();
    header_->setGeometry(area.left(), area.top() - header_->sizeHint().height(), area.width(),
                         header_->sizeHint().height());
}

void CTodoListCtrl::setItems(std::vector<TodoItem> items) {
    items_ = std::move(items);
    setCurrentRow(-1);
    rowsChanged();
}

void CTodoListCtrl::append(TodoItem item) {
    items_.push_back(std::move(item));
    rowsChanged();
}

void CTodoListCtrl::replace(int row, TodoItem item) {
    if (row < 0 || row >= rowCount()) return;
    items_[static_cast<std::size_t>(row)] = std::move(item);
    rowsChanged();
}

void CTodoListCtrl::remove(int row) {
    if (row < 0 || row >= rowCount()) return;
    items_.erase(items_.begin() + row);
    rowsChanged();
}

bool CTodoListCtrl::move(int step) {
    const int to = MoveRow(items_, currentRow(), step);
    if (to < 0) return false;
    setCurrentRow(to);
    rowsChanged();
    return true;
}

void CTodoListCtrl::sort(int code) {
    const int current = currentRow();
    // Element i tells where old row i went. With priorities 2, 0, 1 and code 1 the result is 2, 0,
    // 1, so a current row 0 becomes row 2.
    const std::vector<int> moved = SortTodos(items_, code);
    if (current >= 0 && current < rowCount()) setCurrentRow(moved[static_cast<std::size_t>(current)]);
    rowsChanged();
}

void CTodoListCtrl::ClickCell(int row, int x) {
    if (row < 0 || row >= rowCount()) return;
    TodoItem& item = items_[static_cast<std::size_t>(row)];
    switch (TodoColumnAt(x)) {
    case 0: item.priority = NextPriority(item.priority); break;
    // Any nonzero flag counts as done: a stored 5 becomes 0, and the next press makes it 1.
    case 1: item.done = item.done != 0 ? 0 : 1; break;
    // The text column and positions outside the columns change nothing and send no signal.
    default: return;
    }
    viewport()->update();
    emit cellChanged();
}

void CTodoListCtrl::mousePressEvent(QMouseEvent* event) {
    CItemListView::mousePressEvent(event);  // makes the row current first
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    ClickCell(rowAt(at.y()), at.x());
}

void CTodoListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // A quick second click on a picture cell changes it again; on the text
    // it opens the todo.
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && TodoColumnAt(at.x()) != 2) {
        ClickCell(rowAt(at.y()), at.x());
        return;
    }
    CItemListView::mouseDoubleClickEvent(event);
}

void CTodoListCtrl::keyPressEvent(QKeyEvent* event) {
    // Ctrl+1, Ctrl+2, Ctrl+3: a click on the header of that column, for
    // sorting without a mouse.
    const int column = event->key() - Qt::Key_1;
    // Ctrl+3 gives column 2; keys outside 1 to 3 fall out of the range. Going through the header's
    // Click keeps its arrows in step with the order.
    if ((event->modifiers() & Qt::ControlModifier) && column >= 0 && column < 3) {
        header_->Click(column);
        return;
    }
    CItemListView::keyPressEvent(event);
}

void CTodoListCtrl::paintRow(QPainter& p, const QRect& rect, int row, bool current) {
    const TodoItem& item = items_[static_cast<std::size_t>(row)];
    const RowColours colours = ItemRowColours(row, current);
    // The picture columns stay white; only the text column shows the row colours.
    p.fillRect(ItemRowFill(rect), Qt::white);
    const int pictureHeight = images_.cellSize().height();
    // The priority is itself the picture number. One out of range leaves the cell white, since 3
    // and 4 would show a done picture here.
    if (item.priority >= High && item.priority <= Low)
        images_.draw(p, item.priority, TodoPictureAt(rect, pictureHeight));
    const QRect done(rect.left() + TodoColumnLeft(1), rect.top(), kTodoColumnWidths[1], rect.height());
    p.fillRect(ItemRowFill(done), Qt::white);
    images_.draw(p, item.done != 0 ? 3 : 4, TodoPictureAt(done, pictureHeight));
    const QRect text(rect.left() + TodoColumnLeft(2), rect.top(), kTodoColumnWidths[2], rect.height());
    p.fillRect(ItemRowFill(text), colours.background);
    const QFont saved = p.font();
    p.setFont(ItemListFont(saved, 400));
    p.setPen(colours.text);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, OneLine(DisplayText(item.text)));
    // The caller gets its font back; the pen stays changed.
    p.setFont(saved);
}

}  // namespace krx
