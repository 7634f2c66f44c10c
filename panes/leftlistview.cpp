#include "panes/leftlistview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "controls/fixedrows.h"
#include "res/bitmapids.h"

namespace krx {
namespace leftpane {

namespace {
constexpr FixedRows kEntries{kEntryHeight, kEntryCount};
}

EntryLayout LayoutEntry(int index, int topIndex, int width) {
    const EdgeRect entry = kEntries.bounds(index, width, topIndex * kEntryHeight);
    EntryLayout l;
    l.fill = QRect(0, entry.top, width, kEntryHeight - 1);
    const int top = entry.top;
    l.picture = QPoint((width - kPictureWidth) / 2, top + kPictureTop);
    return l;
}

int EntryAt(int y, int topIndex) {
    if (y < 0) return -1;  // above the client area, not an entry scrolled off
    return kEntries.at(y, topIndex * kEntryHeight);
}

int MaxTopIndex(int height) {
    return kEntries.maxTopIndex(height);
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
    SetWholeRowScrollRange(verticalScrollBar(), FixedRows{leftpane::kEntryHeight, leftpane::kEntryCount},
                           viewport()->height());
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
