/*
 * Sets a scroll bar to count rows: 10 rows of 20 pixels in a 130-pixel viewport give a page of 6
 * and a range of 0 to 4.
 */
#include "controls/fixedrows.h"

#include <QScrollBar>

namespace krx {

void SetWholeRowScrollRange(QScrollBar* bar, const FixedRows& rows, int viewportHeight) {
    bar->setPageStep(rows.wholeRowsIn(viewportHeight));
    bar->setRange(0, rows.maxTopIndex(viewportHeight));
}

}  // namespace krx
