/*
 * Keeps the current row and the scroll position of a list whose rows a subclass counts and paints.
 * Mouse presses and arrow keys go through setCurrentRow() and are then announced with
 * rowClicked(), while deleting, moving and opening are only requested by signals and left to the
 * receiver. A subclass that changes its rows has to call rowsChanged() so that the scroll range
 * and current row fit the new count.
 */
#include "editor/itemlistview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "editor/itemlistdraw.h"

namespace krx {

CItemListView::CItemListView(QWidget* parent) : CDrawnView(parent) {
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(pal);
}

void CItemListView::setRowHeight(int height) {
    // The height is a divisor in paintEvent(), so it must not reach 0.
    rowHeight_ = std::max(1, height);
    updateScrollRange();
}

QRect CItemListView::rowRect(int row) const {
    return ItemRowRect(row, rowHeight_, scrollValue(), viewport()->width());
}

int CItemListView::rowAt(int y) const { return ItemRowAt(y, rowHeight_, scrollValue(), rowCount()); }

void CItemListView::setCurrentRow(int row) {
    // A row outside the list clears the current row instead of being clamped to the nearest one.
    if (row < -1 || row >= rowCount()) row = -1;
    current_ = row;
    if (row >= 0) scrollIntoView(row * rowHeight_, rowHeight_);
    viewport()->update();
    AnnounceItemFocus(this, current_);
}

void CItemListView::rowsChanged() {
    updateScrollRange();
    // Deleting the last row while it is current moves on to the new last one; an emptied list
    // gives -1.
    if (current_ >= rowCount()) current_ = rowCount() - 1;
    viewport()->update();
    AnnounceItemsChanged(this);
}

void CItemListView::updateScrollRange() {
    setPixelScrollRange(rowCount() * rowHeight_, 0);
    verticalScrollBar()->setSingleStep(rowHeight_);
}

void CItemListView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setFont(font());
    const int count = rowCount();
    // Starts at the row cut by the top edge: a scroll of 40 with rows of 16 gives row 2, whose
    // upper 8 pixels are hidden.
    const int first = std::max(0, verticalScrollBar()->value() / rowHeight_);
    for (int row = first; row < count; ++row) {
        const QRect r = rowRect(row);
        if (r.top() > viewport()->height()) break;
        paintRow(p, r, row, row == current_);
    }
}

void CItemListView::resizeEvent(QResizeEvent* event) {
    CDrawnView::resizeEvent(event);
    updateScrollRange();
}

void CItemListView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const int row = rowAt(event->position().toPoint().y());
    if (row < 0) return;
    // The row becomes current before the signal, so a receiver can rely on currentRow().
    setCurrentRow(row);
    emit rowClicked(row);
}

void CItemListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint().y());
    // The first press may have scrolled the list, leaving another row under the pointer; the
    // comparison with current_ ignores that case.
    if (event->button() == Qt::LeftButton && row >= 0 && row == current_) emit activated(row);
}

bool CItemListView::navigationKey(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        if (alt) {
            // Sent even when no row is current or the row is at an end, so the receiver has to
            // check.
            emit moveRequested(step);
        } else if (rowCount() > 0) {
            // Without a current row both arrows go to row 0. At either end the row stays and
            // rowClicked() is still sent.
            const int row = current_ < 0 ? 0 : std::clamp(current_ + step, 0, rowCount() - 1);
            setCurrentRow(row);
            emit rowClicked(row);
        }
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (rowCount() > 0) {
            const int row = event->key() == Qt::Key_Home ? 0 : rowCount() - 1;
            setCurrentRow(row);
            emit rowClicked(row);
        }
        return true;
    default:
        return false;
    }
}

bool CItemListView::itemKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Delete:
        emit deleteRequested();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter acts on the current row; without one it falls through to the
        // dialog's default button.
        if (current_ < 0) return false;
        emit activated(current_);
        return true;
    default:
        return false;
    }
}

}  // namespace krx
