#include "controls/calendarborder.h"

#include <QFrame>
#include <QPainter>

namespace krx {

void SetCalendarBorder(QFrame* frame) {
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    // A plain frame is drawn in the foreground colour.
    QPalette pal = frame->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::WindowText, QColor(kCalendarBorder));
    frame->setPalette(pal);
}

void DrawCalendarBorder(QPainter& painter, const QRect& rect) {
    const QColor colour(kCalendarBorder);
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, colour);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, colour);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), colour);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), colour);
}

}  // namespace krx
