#include "controls/picturebutton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace krx {

QRect PictureButtonFocusRect(QSize size) {
    constexpr int kInset = 3;
    return QRect(kInset, kInset, std::max(0, size.width() - 2 * kInset), std::max(0, size.height() - 2 * kInset));
}

PictureButton::PictureButton(const QPixmap& picture, QWidget* parent) : QLabel(parent) {
    setPixmap(picture);
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click does not move the focus away from where it was.
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    QLabel::mousePressEvent(event);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    const bool wasPressed = pressed_;
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && wasPressed && inside) emit clicked();
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat()) emit clicked();
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void PictureButton::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    // A dotted frame in the picture's own colours: white dots on black
    // reads on light and dark pictures alike.
    QPainter p(this);
    const QRect r = PictureButtonFocusRect(size()).adjusted(0, 0, -1, -1);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.drawRect(r);
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    p.drawRect(r);
}

}  // namespace krx
