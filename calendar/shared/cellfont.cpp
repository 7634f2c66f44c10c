/*
 * Finds font sizes by trying: both functions set the weight first, since it changes the
 * measurements, then step down a pixel at a time until the text fits.
 */
#include "calendar/shared/cellfont.h"

#include <QFontMetrics>

namespace krx {

QFont FontWithCellHeight(const QFont& base, int cellHeight, int weight) {
    QFont font = base;
    font.setWeight(static_cast<QFont::Weight>(weight));
    for (int px = cellHeight; px > 1; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).height() <= cellHeight) return font;
    }
    // Also reached for a height of 1 or less, where the loop never runs.
    font.setPixelSize(1);
    return font;
}

QFont FontFittingWidth(const QFont& base, int weight, const QString& widest, int width) {
    QFont font = base;
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (QFontMetrics(font).horizontalAdvance(widest) <= width) return font;
    // Counts down from the line height because a font sized in points has no pixel size to start
    // from.
    for (int px = QFontMetrics(font).height(); px > 1; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(widest) <= width) return font;
    }
    font.setPixelSize(1);
    return font;
}

}  // namespace krx
