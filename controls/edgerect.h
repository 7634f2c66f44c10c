#pragma once
// The rectangle all row, box and cell arithmetic is written in: right and
// bottom are edges, one past the last pixel (right = left + width).
#include <QRect>

namespace krx {

struct EdgeRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const EdgeRect&) const = default;
};

}  // namespace krx
