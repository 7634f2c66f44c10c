#pragma once
// The picture that follows the pointer over the whole desktop while a grid
// drags a meeting: a small shaped window of its own, so it is seen outside
// the grid too and never takes the mouse or the focus.
#include <QPoint>
#include <memory>

class QLabel;
class QWidget;

namespace krx {

class DragImage {
public:
    DragImage();
    ~DragImage();
    DragImage(const DragImage&) = delete;
    DragImage& operator=(const DragImage&) = delete;

    // Shows image 0 of bitmap `bitmapId` (cut `cellWidth` wide) with its hot
    // spot at (-8, -8): the picture sits 8 pixels right of and below the
    // pointer, so it never hides what the pointer is over.
    void begin(int bitmapId, int cellWidth, QPoint globalPos);
    // Follows the pointer; shown only while `visible`.
    void move(QPoint globalPos, bool visible);
    void end();

    bool isActive() const { return window_ != nullptr; }
    const QWidget* window() const;

private:
    std::unique_ptr<QLabel> window_;
};

// True when the widget under `globalPos` is `self` or lies inside it.
bool IsOverWidget(const QWidget* self, QPoint globalPos);

}  // namespace krx
