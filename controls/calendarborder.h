#pragma once
// The one border every control of the calendar wears, whatever the mode, so
// that switching modes does not change the frame around the calendar. Its
// grey is the agenda list's separator line.
#include <QColor>
#include <QRect>

class QAbstractScrollArea;
class QPainter;

namespace krx {

inline constexpr QRgb kCalendarBorder = qRgb(132, 130, 132);

// A 1-pixel border in the border colour around a scroll area (without a
// horizontal scroll bar); its palette, whose window-text colour the
// control's text is drawn in, is left alone.
void SetCalendarBorder(QAbstractScrollArea* area);
// The same border painted by a control that draws itself: 1 pixel inside `rect`.
void DrawCalendarBorder(QPainter& painter, const QRect& rect);

}  // namespace krx
