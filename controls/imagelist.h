#pragma once
// Picture strips cut into equal cells, white transparent.
#include <QPixmap>
#include <QRgb>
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

// What the loaders above use when asked without options: white keyed out and
// the application's device pixel ratio.
struct ImageOptions {
    QRgb transparent = qRgb(255, 255, 255);  // the one colour made transparent
    bool keyOut = true;                      // false: keep every pixel as it is
    qreal devicePixelRatio = 0;              // 0: the application's
};
// The same with explicit options: the toolbar strip keys out its grey, and
// tests and off-screen rendering pick the density.
ImageList LoadImageList(int bitmapId, int cellWidth, const ImageOptions& options);
QPixmap LoadBitmap(int bitmapId, const ImageOptions& options);

// The steps of the loaders on pictures at hand.
// Every pixel of exactly `key` (opaque) becomes fully transparent.
QImage MakeTransparent(QImage image, QRgb key);
// Cuts `strip`, drawn at `scale` times the density, into cells `cellWidth`
// device-independent pixels wide; the pixmaps get device pixel ratio `scale`.
ImageList CutImageList(const QImage& strip, int cellWidth, int scale);

}  // namespace krx
