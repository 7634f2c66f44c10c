#pragma once
// The scrolling, self-drawn list under the agenda, attendee, minutes and todo
// lists of the meeting sheet: fixed-height rows, a current row (the row last
// clicked or moved), and the keys the pages act on.
#include "controls/drawnview.h"

namespace krx {

class CItemListView : public CDrawnView {
    Q_OBJECT
public:
    explicit CItemListView(QWidget* parent = nullptr);

    virtual int rowCount() const = 0;
    int rowHeight() const { return rowHeight_; }
    // The current row, -1 when there is none.
    int currentRow() const { return current_; }
    // Makes `row` current (-1: none) and scrolls it into view.
    void setCurrentRow(int row);
    // The rectangle of `row` in viewport coordinates.
    QRect rowRect(int row) const;
    int rowAt(int y) const;

    // Call after rows were added, removed or changed: fixes the scroll range
    // and the current row and redraws.
    void rowsChanged();

    // AccessibleItems: one item per row; the lists name their rows
    // (itemlistaccess.cpp).
    QString accessibleName() const override { return QStringLiteral("List"); }
    int accessibleItemCount() const override { return rowCount(); }
    int accessibleCurrentItem() const override { return current_; }

signals:
    void rowClicked(int row);      // a press on a row (after it became current)
    void activated(int row);       // Enter or a double click on the current row
    void deleteRequested();        // the Delete key
    void moveRequested(int step);  // Alt+Up (-1) / Alt+Down (+1)

protected:
    void setRowHeight(int height);
    // Draws row `row` into `rect`; the row is the current one when `current`.
    virtual void paintRow(QPainter& painter, const QRect& rect, int row, bool current) = 0;

    QRect itemRect(int index) const override;
    // Delete, and Enter on the current row; the arrows, Home and End move it,
    // Alt+Up and Alt+Down ask to move its item.
    bool itemKey(QKeyEvent* event) override;
    bool navigationKey(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void updateScrollRange();

    int rowHeight_ = 16;
    int current_ = -1;
};

}  // namespace krx
