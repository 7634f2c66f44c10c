#pragma once
// A picture that acts as a button: a click on it (press and release inside)
// emits clicked().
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

private:
    bool pressed_ = false;
};

}  // namespace krx
