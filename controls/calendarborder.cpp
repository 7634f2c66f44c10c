#include "controls/calendarborder.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace krx {
namespace {

// A plain frame is drawn in the window-text colour, which every child
// inherits and the controls draw their text in. So the palette stays as it
// is and the area's own paint, which draws nothing but the frame (the
// contents are the viewport's, and no corner shows without a horizontal
// scroll bar), draws the border instead.
class BorderPainter : public QObject {
public:
    explicit BorderPainter(QAbstractScrollArea* area) : QObject(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || watched != parent()) return false;
        auto* area = static_cast<QAbstractScrollArea*>(watched);
        QPainter painter(area);
        DrawCalendarBorder(painter, area->rect());
        return true;
    }
};

}  // namespace

void SetCalendarBorder(QAbstractScrollArea* area) {
    // Keeps the frame's one pixel of room around the viewport.
    area->setFrameStyle(QFrame::Box | QFrame::Plain);
    area->setLineWidth(1);
    area->installEventFilter(new BorderPainter(area));
}

void DrawCalendarBorder(QPainter& painter, const QRect& rect) {
    const QColor colour(kCalendarBorder);
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, colour);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, colour);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), colour);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), colour);
}

}  // namespace krx
