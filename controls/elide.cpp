/*
 * Turns text into a single line that fits a given width and draws it with the painter's own font
 * metrics, so measuring and drawing agree.
 */
#include "controls/elide.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

namespace krx {

QString ElidedLine(const QFontMetrics& metrics, const QString& text, int width) {
    if (width <= 0) return {};
    QString line = text;
    // Replaced one for one in a copy, so a carriage return with a line feed becomes two blanks.
    for (QChar& ch : line)
        if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QLatin1Char('\t') || ch == QChar::LineSeparator ||
            ch == QChar::ParagraphSeparator)
            ch = QLatin1Char(' ');
    return metrics.elidedText(line, Qt::ElideRight, width);
}

void DrawElidedText(QPainter& painter, const QRect& rect, int flags, const QString& text) {
    painter.drawText(rect, flags | Qt::TextSingleLine, ElidedLine(painter.fontMetrics(), text, rect.width()));
}

}  // namespace krx
