#include "panes/leftlistview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "res/bitmapids.h"

namespace krx {
namespace leftpane {

EntryLayout LayoutEntry(int index, int topIndex, int width) {
    const int top = (index - topIndex) * kEntryHeight;
    EntryLayout l;
    l.fill = QRect(0, top, width, kEntryHeight - 1);
    l.picture = QPoint((width - kPictureWidth) / 2, top + kPictureTop);
    return l;
}

int EntryAt(int y, int topIndex) {
    if (y < 0) return -1;
    const int row = topIndex + y / kEntryHeight;
    return row < kEntryCount ? row : -1;
}

int MaxTopIndex(int height) {
    const int whole = std::max(1, height / kEntryHeight);
    return std::max(0, kEntryCount - whole);
}

}  // namespace leftpane

CLeftListView::CLeftListView(SwitchModeFn switchMode, int layoutWidth, QWidget* parent)
    : QAbstractScrollArea(parent),
      switchMode_(std::move(switchMode)),
      pictures_(LoadImageList(bmp::kNavigationPictures, leftpane::kPictureWidth)),
      columnWidth_(layoutWidth / 7) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Nothing here takes the focus or shows a selection.
    setFocusPolicy(Qt::NoFocus);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

int CLeftListView::topIndex() const { return verticalScrollBar()->value(); }

void CLeftListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The column follows the pane, so the pictures stay centred.
    columnWidth_ = viewport()->width();
    verticalScrollBar()->setRange(0, leftpane::MaxTopIndex(viewport()->height()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / leftpane::kEntryHeight));
}

void CLeftListView::scrollContentsBy(int, int) { viewport()->update(); }

void CLeftListView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    for (int i = 0; i < leftpane::kEntryCount; ++i) {
        const leftpane::EntryLayout l = leftpane::LayoutEntry(i, topIndex(), columnWidth_);
        p.fillRect(l.fill, Qt::white);
        pictures_.draw(p, i, l.picture);
    }
}

// The click counts where the button went down, once it comes up again.
void CLeftListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressedEntry_ = leftpane::EntryAt(event->position().toPoint().y(), topIndex());
}

void CLeftListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int entry = pressedEntry_;
    pressedEntry_ = -1;
    if (entry >= 0 && switchMode_) switchMode_(entry);
}

}  // namespace krx
