#pragma once
// The skeleton of every scrolled view that draws its items itself (the
// calendar's grids and lists, the side panes, the sheet's lists): a vertical
// bar over content of a known height, a viewport redrawn when it scrolls and
// when the focus comes or goes, a dotted marker on the keyboard's item, keys
// offered to the view's own item keys before its navigation, item rectangles
// for screen readers from the same layout the paint uses, and the drag of an
// item by its picture. A view supplies its layout (itemRect) and its paint.
#include <QAbstractScrollArea>
#include <QColor>
#include <QMargins>
#include <string>

#include "controls/accessibleitems.h"
#include "controls/dragimage.h"

namespace krx {

class CCalendarToolTipCtrl;
struct FixedRows;

class CDrawnView : public QAbstractScrollArea, public AccessibleItems {
    Q_OBJECT
public:
    // No horizontal bar, a vertical one when needed, the keyboard by click or Tab.
    explicit CDrawnView(QWidget* parent = nullptr);

    // The bar's value: pixels, or the top row for views that scroll by rows.
    int scrollValue() const;

    // True from the press on an item's picture until the drop or a cancel.
    bool isDragging() const { return dragging_; }
    const DragImage& dragImage() const { return dragImage_; }

    // The viewport registers with `tip`, whose text the view sets as the
    // pointer moves over its items.
    void setToolTipCtrl(CCalendarToolTipCtrl* tip);

    // AccessibleItems: itemRect() in the control's own coordinates.
    QRect accessibleItemRect(int index) const override;

protected:
    CCalendarToolTipCtrl* toolTip() const { return tip_; }
    // A header `height` pixels tall over the viewport, kept as wide as it.
    void setHeader(QWidget* header, int height);

    // Where item `index` lies in the viewport at the current scroll; empty
    // when there is no such item.
    virtual QRect itemRect(int index) const = 0;

    // Keys on the keyboard's item (open, delete, menu, ...) and then the
    // moves between items; each returns false for a key it does not take,
    // which goes on to the scroll area.
    virtual bool itemKey(QKeyEvent*) { return false; }
    virtual bool navigationKey(QKeyEvent*) { return false; }

    // A bar over `contentHeight` pixels; a page is what shows, at least `minPage`.
    void setPixelScrollRange(int contentHeight, int minPage);
    // A bar that counts whole rows (the value is the top row).
    void setRowScrollRange(const FixedRows& rows);
    // Scrolls as little as brings content pixels top .. top + height into view.
    void scrollIntoView(int top, int height);
    // The same for views that scroll by rows, `perPage` whole rows showing.
    void scrollRowIntoView(int row, int perPage);

    // The dotted frame on item `index`, `inset` inside its rectangle, while
    // the view has the focus.
    void paintFocusMarker(QPainter& painter, int index, const QMargins& inset,
                          const QColor& colour = Qt::black) const;

    // The drag of an item by its picture, which follows the pointer while it
    // is over this view; past the top or bottom edge the view scrolls by
    // `scrollStep` pixels a move.
    void beginDrag(const std::string& id, int bitmapId, int cellWidth, QPoint globalPos);
    void moveDrag(QPoint globalPos, int scrollStep);
    // Ends the drag (drop or cancel) and hands back what was dragged.
    std::string endDrag();
    // Ends a drag without dropping (Escape, hidden, or the window lost the mouse).
    void cancelDrag();

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* headerBar_ = nullptr;
    int headerHeight_ = 0;
    CCalendarToolTipCtrl* tip_ = nullptr;
    bool dragging_ = false;
    std::string draggedId_;
    DragImage dragImage_;  // shown only while dragging
};

}  // namespace krx
