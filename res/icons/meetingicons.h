#pragma once
// The meeting icon strip (bitmap 141): 72 icons of 32 x 45 pixels side by
// side. It sits in a small library of its own that needs only QtCore, so that
// what runs without widgets (kestrix-tool's exports) has the same icons.
#include <QString>

namespace krx {

inline constexpr int kMeetingIconWidth = 32;
inline constexpr int kMeetingIconHeight = 45;
inline constexpr int kMeetingIconCount = 72;

// The strip's resource path at `scale` 1 or 2 (the double-density version).
QString MeetingIconStripPath(int scale);

}  // namespace krx
