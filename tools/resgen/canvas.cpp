#include "canvas.h"

namespace resgen {
namespace {

QRgb Opaque(QRgb c) { return c | 0xff000000u; }

// The key colour may not appear inside the art, or the loader would punch a
// hole there: nudge it by one step.
QRgb AvoidKey(QRgb c, QRgb key) {
    if (Opaque(c) != Opaque(key)) return c;
    return qRgb(qRed(key) == 255 ? 254 : qRed(key) + 1, qGreen(key) == 255 ? 254 : qGreen(key) + 1,
                qBlue(key) == 255 ? 254 : qBlue(key) + 1);
}

QRgb Blend(QRgb top, QRgb bottom) {
    const int a = qAlpha(top);
    auto mix = [a](int t, int b) { return (t * a + b * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)), mix(qBlue(top), qBlue(bottom)));
}

// Antialiased edges blended with white would show as pale halos once white
// is keyed out; instead every pixel is either art (full colour) or key.
void HardenEdges(QImage& image, QRgb key, const QImage* under) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const QRgb behind = under ? under->pixel(0, qMin(y, under->height() - 1)) : 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            const int a = qAlpha(c);
            if (under) {
                line[x] = a < 24 ? Opaque(key) : AvoidKey(a == 255 ? Opaque(c) : Blend(c, behind), key);
            } else {
                line[x] = a < 128 ? Opaque(key) : AvoidKey(Opaque(c), key);
            }
        }
    }
}

}  // namespace

QImage Render(const Picture& picture, int scale, const QImage* under) {
    QImage image(picture.size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(picture.finish == Finish::Soft ? kWhite : QColor(Qt::transparent));
    {
        QPainter p(&image);
        // Keyed art at single density is drawn aliased: every pixel is then
        // wholly inside or outside a shape, as the key needs, and small round
        // shapes keep a clean outline. Text stays smooth.
        const bool keyed = picture.finish == Finish::Keyed || picture.finish == Finish::KeyedGrey;
        p.setRenderHint(QPainter::Antialiasing, !(keyed && scale == 1));
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.scale(scale, scale);
        picture.paint(p);
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    switch (picture.finish) {
    case Finish::Keyed: HardenEdges(image, kWhite.rgb(), under); break;
    case Finish::KeyedGrey: HardenEdges(image, kToolbarGrey.rgb(), under); break;
    case Finish::Soft: image = image.convertToFormat(QImage::Format_RGB32); break;
    case Finish::Alpha: break;
    }
    return image;
}

}  // namespace resgen
