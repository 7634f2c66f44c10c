// The Quick View pane for screen readers: every entry is an item named by
// its whole caption (a shortcut's full meeting title, not the shortened one
// drawn under its picture).
#include "panes/rightlistview.h"

namespace krx {

QString CRightListView::accessibleItemName(int index) const {
    if (index < 0 || index >= entries_.count()) return {};
    const QString text = entries_.at(index).text.trimmed();
    return text.isEmpty() && entries_.at(index).shortcut ? QStringLiteral("No Subject") : text;
}

QString CRightListView::accessibleItemDescription(int index) const {
    if (index < 0 || index >= entries_.count()) return {};
    return entries_.at(index).shortcut ? QStringLiteral("Shortcut: opens the meeting's report") : QString();
}

QRect CRightListView::itemRect(int index) const {
    if (index < 0 || index >= entries_.count()) return {};
    return rightpane::LayoutEntry(index, topIndex(), columnWidth_).fill;
}

}  // namespace krx
