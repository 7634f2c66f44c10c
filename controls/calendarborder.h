#pragma once
// The one border every control of the calendar wears, whatever the mode, so
// that switching modes does not change the frame around the calendar. Its
// grey is the agenda list's separator line.
#include <QColor>
#include <QRect>

class QFrame;
class QPainter;

namespace krx {

inline constexpr QRgb kCalendarBorder = qRgb(132, 130, 132);

// A 1-pixel plain frame in the border colour around a scroll area or frame.
void SetCalendarBorder(QFrame* frame);
// The same border painted by a control that draws itself: 1 pixel inside `rect`.
void DrawCalendarBorder(QPainter& painter, const QRect& rect);

}  // namespace krx
