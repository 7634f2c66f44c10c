#pragma once
// A picture that acts as a button: a click on it (press and release inside)
// emits clicked(). It takes the keyboard focus by Tab (shown by a dotted
// frame) and is pressed with Space or Enter while it has it.
#include <QLabel>

namespace krx {

class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(const QPixmap& picture, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed_ = false;
};

// The focus frame of a picture button of `size`: a rectangle 3 pixels inside
// its edges (edge coordinates, right and bottom exclusive).
QRect PictureButtonFocusRect(QSize size);

}  // namespace krx
