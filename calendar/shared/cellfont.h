#pragma once
// Fonts for self-drawn rows are the widget's font with only size or weight
// changed.
#include <QFont>
#include <QString>

namespace krx {

// `base` at the largest pixel size whose line height (ascent + descent) is at
// most `cellHeight` pixels, with `weight` (400 normal, 700 bold).
QFont FontWithCellHeight(const QFont& base, int cellHeight, int weight);
// `base` with `weight`, made smaller only where `widest` would not fit in
// `width` pixels at its own size.
QFont FontFittingWidth(const QFont& base, int weight, const QString& widest, int width);

}  // namespace krx
