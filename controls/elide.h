#pragma once
// Text drawn on one line in a box that may be too narrow for it: cut at the
// box's edge with an ellipsis rather than a hard cut through a letter. Every
// self-drawn control that shows a title in a box draws it through here.
#include <QString>

class QFontMetrics;
class QPainter;
class QRect;

namespace krx {

// `text` on one line (line breaks and tabs count as blanks, as one-line
// drawing shows them) cut to `width` pixels of `metrics` with a trailing
// ellipsis; the whole text when it fits, empty when nothing fits.
QString ElidedLine(const QFontMetrics& metrics, const QString& text, int width);

// Draws `text` with `flags` (one line) in `rect`, cut with an ellipsis at the
// rectangle's right edge, in the painter's font and pen.
void DrawElidedText(QPainter& painter, const QRect& rect, int flags, const QString& text);

}  // namespace krx
