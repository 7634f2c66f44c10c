#pragma once
// The frame's recorded layout size, from which the calendar and the side
// panes size themselves, and the calendar's share of it.
#include <QSize>

namespace krx {

// The layout size before the frame's first resize.
inline constexpr int kDefaultLayoutWidth = 995;
inline constexpr int kDefaultLayoutHeight = 650;
inline QSize DefaultLayoutSize() { return QSize(kDefaultLayoutWidth, kDefaultLayoutHeight); }

// The calendar's width: the layout width x 5 / 7, product first, truncating
// (995 gives 710).
constexpr int CalendarWidth(int layoutWidth) { return layoutWidth * 5 / 7; }

}  // namespace krx
