#pragma once
// Fonts for self-drawn rows are the widget's font with only size or weight
// changed.
#include <QFont>

namespace krx {

// `base` at the largest pixel size whose line height (ascent + descent) is at
// most `cellHeight` pixels, with `weight` (400 normal, 700 bold).
QFont FontWithCellHeight(const QFont& base, int cellHeight, int weight);

}  // namespace krx
