// Picture strips from the program's resources, cut into equal cells.
#include "controls/imagelist.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace krx {
namespace {

// A ratio of 0 or below in the options asks for the application's own; with no application object
// yet, single density is assumed.
qreal EffectiveRatio(const ImageOptions& options) {
    if (options.devicePixelRatio > 0) return options.devicePixelRatio;
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

QString ResourcePath(int bitmapId, bool doubleSize) {
    return QStringLiteral(":/bitmaps/%1%2.png").arg(bitmapId).arg(doubleSize ? QStringLiteral("@2x") : QString());
}

// Loads the picture at the density the screen wants: the double-size file
// when the ratio is above 1 and one exists. `scale` tells which one it is.
QImage LoadImage(int bitmapId, qreal ratio, int* scale) {
    if (ratio > 1.0) {
        QImage big(ResourcePath(bitmapId, true));
        // A missing double-size file falls through to the ordinary one with `scale` 1, so callers
        // have to cut by `scale` and not by the screen's ratio.
        if (!big.isNull()) {
            *scale = 2;
            return big;
        }
    }
    *scale = 1;
    return QImage(ResourcePath(bitmapId, false));
}

QPixmap ToPixmap(const QImage& image, int scale) {
    QPixmap pixmap = QPixmap::fromImage(image);
    // The ratio makes a double-size picture 32 pixels wide take up 16 in the layout.
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

}  // namespace

// Nothing but the exact key changes, so near-white art stays opaque.
QImage MakeTransparent(QImage image, QRgb key) {
    // This format has an alpha channel and 32 bits per pixel, which the cast of each scan line to
    // QRgb below relies on.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // With the alpha forced to 255, a key given without alpha still matches, and pixels that are
    // already partly transparent never do.
    const QRgb opaqueKey = key | 0xff000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == opaqueKey) line[x] = 0;
        }
    }
    return image;
}

ImageList CutImageList(const QImage& strip, int cellWidth, int scale) {
    ImageList list;
    if (strip.isNull() || cellWidth <= 0 || scale <= 0) return list;
    // The count follows the picture's single-density width; columns left
    // over at the right are not used.
    const int width = strip.width() / scale;
    const int height = strip.height() / scale;
    // A double-size strip 330 pixels wide is 165 wide here; cells of 16 give 10 pictures and leave
    // 5 over.
    const int count = width / cellWidth;
    QVector<QPixmap> images;
    images.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The copy works in the strip's real pixels, so the cell is scaled up again: at scale 2,
        // cell 3 of width 16 starts at 96 and is 32 wide.
        const QRect cell(i * cellWidth * scale, 0, cellWidth * scale, height * scale);
        images.append(ToPixmap(strip.copy(cell), scale));
    }
    list.setImages(std::move(images), QSize(cellWidth, height));
    return list;
}

const QPixmap& ImageList::image(int index) const {
    // The function returns a reference, so the null pixmap has to outlive the call.
    static const QPixmap none;
    return index >= 0 && index < images_.size() ? images_[index] : none;
}

void ImageList::draw(QPainter& painter, int index, QPoint topLeft) const {
    if (index < 0 || index >= images_.size()) return;
    painter.drawPixmap(topLeft, images_[index]);
}

ImageList LoadImageList(int bitmapId, int cellWidth, const ImageOptions& options) {
    if (cellWidth <= 0) return ImageList();
    int scale = 1;
    QImage strip = LoadImage(bitmapId, EffectiveRatio(options), &scale);
    if (strip.isNull()) return ImageList();
    // White or another key is cleared once on the whole strip, before the cells are copied out of
    // it.
    if (options.keyOut) strip = MakeTransparent(strip, options.transparent);
    return CutImageList(strip, cellWidth, scale);
}

ImageList LoadImageList(int bitmapId, int cellWidth) { return LoadImageList(bitmapId, cellWidth, ImageOptions{}); }

QPixmap LoadBitmap(int bitmapId, const ImageOptions& options) {
    int scale = 1;
    QImage image = LoadImage(bitmapId, EffectiveRatio(options), &scale);
    if (image.isNull()) return QPixmap();
    if (options.keyOut) image = MakeTransparent(image, options.transparent);
    return ToPixmap(image, scale);
}

QPixmap LoadBitmap(int bitmapId) {
    ImageOptions options;
    options.keyOut = false;
    return LoadBitmap(bitmapId, options);
}

QPixmap LoadTransparentBitmap(int bitmapId) { return LoadBitmap(bitmapId, ImageOptions{}); }

}  // namespace krx
