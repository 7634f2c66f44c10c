/*
 * Gives self-drawn views their scrolling, focus, keyboard and drag behaviour around one layout
 * function, itemRect(), which the focus marker and the screen reader rectangles both use. A drag
 * runs from beginDrag() through moveDrag() to endDrag(), which returns the dragged id; Escape,
 * hiding the view or losing the active window goes through cancelDrag(), which drops the id.
 * Scrolling and focus changes repaint the whole viewport.
 */
#include "controls/drawnview.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "controls/calendartooltip.h"
#include "controls/fixedrows.h"

namespace krx {

CDrawnView::CDrawnView(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    InstallAccessibleItems();
}

int CDrawnView::scrollValue() const { return verticalScrollBar()->value(); }

void CDrawnView::setToolTipCtrl(CCalendarToolTipCtrl* tip) {
    tip_ = tip;
    if (tip_) tip_->AddWindowTool(viewport(), QString());
}

void CDrawnView::setHeader(QWidget* header, int height) {
    // Both fields are set before the margins, since new margins resize the viewport and can bring
    // on resizeEvent(), which reads them.
    headerBar_ = header;
    headerHeight_ = height;
    setViewportMargins(0, height, 0, 0);
}

void CDrawnView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (!headerBar_) return;
    const QRect area = viewport()->geometry();
    // The margin leaves a gap above the viewport and the header fills it: with the viewport's top
    // at 21 and a height of 20, the header starts at 1.
    headerBar_->setGeometry(area.left(), area.top() - headerHeight_, area.width(), headerHeight_);
}

QRect CDrawnView::accessibleItemRect(int index) const {
    // The viewport sits inside the frame (and below a header, if any).
    return itemRect(index).translated(viewport()->pos());
}

// ---- scrolling ----

void CDrawnView::setPixelScrollRange(int contentHeight, int minPage) {
    const int visible = viewport()->height();
    // The largest value puts the content's end at the viewport's bottom: 500 pixels of content in
    // 300 give 0 to 200. Content that fits gives 0 to 0, and the bar goes away.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - visible));
    verticalScrollBar()->setPageStep(std::max(minPage, visible));
}

void CDrawnView::setRowScrollRange(const FixedRows& rows) {
    SetWholeRowScrollRange(verticalScrollBar(), rows, viewport()->height());
}

void CDrawnView::scrollIntoView(int top, int height) {
    QScrollBar* bar = verticalScrollBar();
    const int visible = viewport()->height();
    // An item above the view is aligned to the top, one below it to the bottom. With 300 pixels
    // showing from 0, an item at 350 that is 40 tall scrolls to 90.
    if (top < bar->value()) bar->setValue(top);
    else if (top + height > bar->value() + visible) bar->setValue(top + height - visible);
}

void CDrawnView::scrollRowIntoView(int row, int perPage) {
    QScrollBar* bar = verticalScrollBar();
    // With 5 rows showing from row 3, row 12 makes row 8 the top, so rows 8 to 12 show.
    if (row < bar->value()) bar->setValue(row);
    else if (row >= bar->value() + perPage) bar->setValue(row - perPage + 1);
}

void CDrawnView::scrollContentsBy(int, int) { viewport()->update(); }

// ---- keyboard and focus ----

void CDrawnView::paintFocusMarker(QPainter& painter, int index, const QMargins& inset, const QColor& colour) const {
    // Without the focus nothing is drawn, so no colour changes.
    if (!hasFocus()) return;
    const QRect r = itemRect(index);
    if (r.isEmpty()) return;
    painter.save();
    painter.setPen(QPen(colour, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.marginsRemoved(inset));
    painter.restore();
}

void CDrawnView::keyPressEvent(QKeyEvent* event) {
    // During a drag Escape only cancels it; otherwise the key goes to the view's own handlers like
    // the rest.
    if (dragging_ && event->key() == Qt::Key_Escape) {
        cancelDrag();
        return;
    }
    // The order matters: navigationKey() sees a key only after itemKey() has refused it.
    if (itemKey(event) || navigationKey(event)) return;
    QAbstractScrollArea::keyPressEvent(event);
}

void CDrawnView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CDrawnView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- dragging ----

void CDrawnView::beginDrag(const std::string& id, int bitmapId, int cellWidth, QPoint globalPos) {
    draggedId_ = id;
    dragging_ = true;
    dragImage_.begin(bitmapId, cellWidth, globalPos);
}

void CDrawnView::moveDrag(QPoint globalPos, int scrollStep) {
    // The picture is moved even while hidden, so it is in the right place when the pointer comes
    // back.
    dragImage_.move(globalPos, IsOverWidget(this, globalPos));
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    QScrollBar* bar = verticalScrollBar();
    // The edges are those of the whole control, header and frame included. The scroll bar clamps
    // the value, so further moves at either end of the content change nothing.
    if (globalPos.y() < topLeft.y())
        bar->setValue(bar->value() - scrollStep);
    else if (globalPos.y() > topLeft.y() + height())
        bar->setValue(bar->value() + scrollStep);
}

std::string CDrawnView::endDrag() {
    dragging_ = false;
    dragImage_.end();
    // The id is handed over and cleared, so a second call returns an empty string.
    return std::exchange(draggedId_, std::string());
}

void CDrawnView::cancelDrag() {
    if (dragging_) endDrag();
}

void CDrawnView::hideEvent(QHideEvent* event) {
    // A view taken off screen mid-drag will not see the release.
    cancelDrag();
    QAbstractScrollArea::hideEvent(event);
}

void CDrawnView::changeEvent(QEvent* event) {
    // When another window takes over (the window manager switched windows),
    // the release will not come here: end the drag rather than leave the
    // picture on screen and drop at the next click.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) cancelDrag();
    QAbstractScrollArea::changeEvent(event);
}

}  // namespace krx
