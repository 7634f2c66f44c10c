/*
 * Shows a picture beside the pointer in a top-level label that exists from begin() to end(). Each
 * move() places it again from the pointer's global position, and IsOverWidget() tells a caller
 * whether the pointer is over a given widget.
 */
#include "controls/dragimage.h"

#include <QApplication>
#include <QBitmap>
#include <QLabel>

#include "controls/imagelist.h"

namespace krx {
namespace {
constexpr QPoint kHotSpotOffset(8, 8);
}

// Defined here because unique_ptr needs the complete QLabel to delete it, and the header only
// declares that class.
DragImage::DragImage() = default;
DragImage::~DragImage() = default;

const QWidget* DragImage::window() const { return window_.get(); }

void DragImage::begin(int bitmapId, int cellWidth, QPoint globalPos) {
    const ImageList pictures = LoadImageList(bitmapId, cellWidth);
    const QPixmap& picture = pictures.image(0);
    window_ = std::make_unique<QLabel>(
        nullptr, Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint |
                     Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                     Qt::WindowDoesNotAcceptFocus);
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    window_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!picture.isNull()) {
        window_->setPixmap(picture);
        window_->setFixedSize(pictures.cellSize());
        // Shaped window: white is see-through without needing a compositor.
        const QImage shape = picture.toImage().scaled(pictures.cellSize());
        // The mask is laid over the label in its own coordinates, hence the scaling to the cell
        // size first.
        window_->setMask(QBitmap::fromImage(shape.createAlphaMask()));
    }
    window_->move(globalPos + kHotSpotOffset);
    window_->show();
}

void DragImage::move(QPoint globalPos, bool visible) {
    if (!window_) return;
    window_->move(globalPos + kHotSpotOffset);
    window_->setVisible(visible);
}

void DragImage::end() { window_.reset(); }

bool IsOverWidget(const QWidget* self, QPoint globalPos) {
    const QWidget* w = QApplication::widgetAt(globalPos);
    // widgetAt() gives null over other programs' windows; a child such as a viewport counts as its
    // parent.
    return w && (w == self || self->isAncestorOf(w));
}

}  // namespace krx
