#pragma once
// Picture strips cut into equal cells, white transparent.
#include <QPixmap>
#include <QVector>

class QPainter;

namespace krx {

class ImageList {
public:
    int count() const { return static_cast<int>(images_.size()); }
    bool isEmpty() const { return images_.isEmpty(); }
    QSize cellSize() const { return cell_; }  // in device-independent pixels
    const QPixmap& image(int index) const;    // a null pixmap when out of range
    // Draws image `index` with its top-left corner at `topLeft`; nothing when out of range.
    void draw(QPainter& painter, int index, QPoint topLeft) const;

    void setImages(QVector<QPixmap> images, QSize cell) { images_ = std::move(images); cell_ = cell; }

private:
    QVector<QPixmap> images_;
    QSize cell_;
};

// Loads bitmap `bitmapId` (the high-density version where the screen wants
// it), cuts it into cells `cellWidth` pixels wide (count = width / cellWidth,
// remainder dropped) and makes white transparent. An unknown bitmap gives an
// empty list.
ImageList LoadImageList(int bitmapId, int cellWidth);
// A whole bitmap with white kept as it is (backgrounds, dialog pictures);
// null when unknown.
QPixmap LoadBitmap(int bitmapId);
// A whole bitmap with white made transparent.
QPixmap LoadTransparentBitmap(int bitmapId);

}  // namespace krx
