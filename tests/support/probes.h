#pragma once
// Pixel probes for pictures of widgets, and saving them for looking at when
// KRX_SNAPSHOT_DIR names a folder.
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace krx::test {

// Pixels of `rect` that differ from `background`.
inline int InkIn(const QImage& image, const QRect& rect, QRgb background) {
    int ink = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) ++ink;
    return ink;
}

inline constexpr QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }

inline QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// The darkest pixel of `rect` (least red + green + blue): text drawn in a
// colour shows that colour there.
inline QRgb Darkest(const QImage& image, const QRect& rect) {
    QRgb darkest = 0xFFFFFF;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) < qRed(darkest) + qGreen(darkest) + qBlue(darkest)) darkest = p & 0xFFFFFF;
        }
    return darkest;
}

// Black as antialiased text shows it.
inline bool NearBlack(QRgb p) { return qRed(p) < 32 && qGreen(p) < 32 && qBlue(p) < 32; }

// The picture as an image at one pixel per unit, saved as `name` when asked.
inline QImage Snapshot(const QPixmap& picture, const char* name) {
    const QString dir = qEnvironmentVariable("KRX_SNAPSHOT_DIR");
    if (!dir.isEmpty()) picture.save(QDir(dir).filePath(QString::fromLatin1(name)));
    QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

}  // namespace krx::test
