#pragma once
// One-pixel frames drawn by the self-drawn grids.
#include <QColor>
#include <QPainter>

#include "controls/edgerect.h"

namespace krx {

// A 1-pixel frame just inside `r` (right and bottom exclusive).
inline void FrameRect(QPainter& painter, const EdgeRect& r, const QColor& colour) {
    if (r.width() <= 0 || r.height() <= 0) return;
    painter.fillRect(r.left, r.top, r.width(), 1, colour);
    painter.fillRect(r.left, r.bottom - 1, r.width(), 1, colour);
    painter.fillRect(r.left, r.top, 1, r.height(), colour);
    painter.fillRect(r.right - 1, r.top, 1, r.height(), colour);
}

}  // namespace krx
