#include "panes/leftlistview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "controls/fixedrows.h"
#include "res/bitmapids.h"
#include "panes/sidepane.h"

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

QRect FocusFrame(int index, int topIndex, int width) {
    return LayoutEntry(index, topIndex, width).fill.adjusted(3, 3, -3, -3);
}

int EntryAfterKey(int entry, int key) {
    switch (key) {
    case Qt::Key_Up: return std::max(0, entry - 1);
    case Qt::Key_Down: return std::min(kEntryCount - 1, entry + 1);
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return kEntryCount - 1;
    default: return entry;
    }
}

}  // namespace leftpane

CLeftListView::CLeftListView(SwitchModeFn switchMode, int layoutWidth, QWidget* parent)
    : CDrawnView(parent),
      switchMode_(std::move(switchMode)),
      pictures_(LoadImageList(bmp::kNavigationPictures, leftpane::kPictureWidth)),
      columnWidth_(layoutWidth / 7) {
    // A click hands the keys to the calendar instead of taking the focus.
    SetUpSidePane(this);
}

QString CLeftListView::accessibleItemName(int index) const {
    static const char* const names[leftpane::kEntryCount] = {"Agenda", "Day", "Week", "Month", "Todos"};
    return index >= 0 && index < leftpane::kEntryCount ? QString::fromLatin1(names[index]) : QString();
}

QRect CLeftListView::itemRect(int index) const {
    if (index < 0 || index >= leftpane::kEntryCount) return {};
    return leftpane::LayoutEntry(index, topIndex(), columnWidth_).fill;
}

void CLeftListView::resizeEvent(QResizeEvent* event) {
    CDrawnView::resizeEvent(event);
    // The column follows the pane, so the pictures stay centred.
    columnWidth_ = viewport()->width();
    setRowScrollRange(FixedRows{leftpane::kEntryHeight, leftpane::kEntryCount});
}

void CLeftListView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    for (int i = 0; i < leftpane::kEntryCount; ++i) {
        const leftpane::EntryLayout l = leftpane::LayoutEntry(i, topIndex(), columnWidth_);
        p.fillRect(l.fill, Qt::white);
        pictures_.draw(p, i, l.picture);
    }
    // No selection is shown, only where the keyboard is: FocusFrame, whose
    // right and bottom edges are the last pixels inside it.
    paintFocusMarker(p, keyboardEntry_, QMargins(3, 3, 4, 4));
}

bool CLeftListView::navigationKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        keyboardEntry_ = leftpane::EntryAfterKey(keyboardEntry_, event->key());
        scrollRowIntoView(keyboardEntry_, std::max(1, viewport()->height() / leftpane::kEntryHeight));
        viewport()->update();
        AnnounceItemFocus(this, keyboardEntry_);
        return true;
    default:
        return false;
    }
}

bool CLeftListView::itemKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (switchMode_) switchMode_(keyboardEntry_);
        // The keyboard stays here, to try the next mode; F6 goes on to the calendar.
        setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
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
    if (entry < 0) return;
    keyboardEntry_ = entry;
    if (switchMode_) switchMode_(entry);
}

}  // namespace krx
