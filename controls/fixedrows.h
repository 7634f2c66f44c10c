#pragma once
// Rows of one fixed height stacked in a scrolled area: where a row lies, which
// row a point is on, and how far the area scrolls. The lists that scroll by
// whole rows pass the top row times the row height as the scroll offset.
#include "controls/edgerect.h"

class QScrollBar;

namespace krx {

struct FixedRows {
    int rowHeight = 1;
    int rowCount = 0;

    // Row `index` in a column `width` wide, scrolled up by `scrollY` pixels.
    EdgeRect bounds(int index, int width, int scrollY) const {
        const int top = index * rowHeight - scrollY;
        return {0, top, width, top + rowHeight};
    }
    // The row under y, or -1 above the first and below the last row.
    int at(int y, int scrollY) const {
        const int content = y + scrollY;
        if (content < 0 || content >= rowCount * rowHeight) return -1;
        return content / rowHeight;
    }
    // Whole rows that fit `height` (at least one).
    int wholeRowsIn(int height) const { return height / rowHeight > 1 ? height / rowHeight : 1; }
    // The largest top row: it brings the last row fully into view.
    int maxTopIndex(int height) const {
        const int top = rowCount - wholeRowsIn(height);
        return top > 0 ? top : 0;
    }
};

// A scroll bar that counts whole rows: its range ends at the largest top
// row, a page is the rows that fit.
void SetWholeRowScrollRange(QScrollBar* bar, const FixedRows& rows, int viewportHeight);

}  // namespace krx
