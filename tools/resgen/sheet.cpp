/*
 * Combines the PNG pictures of a folder into one labelled image for viewing. WriteSheet orders the
 * file names with SortKey, loads each picture, lets Keyed clear the background colour where the
 * picture has one, and cuts wide pictures into pieces. A second pass gives each piece a place, and
 * only then is the sheet's height known and the image created. The last pass paints label, checker
 * and piece, relying on the lists of items and places having the same order.
 */
#include "sheet.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace resgen {
namespace {

// Compares whole pixels, alpha included, so only opaque pixels of exactly the key colour become
// transparent; blended edge pixels stay. The conversion to ARGB32 is what allows the rows to be
// read as QRgb.
QImage Keyed(QImage image, QRgb key) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == (key | 0xff000000u)) line[x] = 0;
    }
    return image;
}

int SortKey(const QString& name) {
    return name.section('.', 0, 0).section('@', 0, 0).toInt() * 10 + (name.contains('@') ? 1 : 0);
}

struct Item {
    QString label;
    QImage image;
    int zoom;
};

}  // namespace

int WriteSheet(const QString& bitmaps, const QString& out, int zoomOverride, const QList<int>& only) {
    const int sheetWidth = 1600;
    QDir dir(bitmaps);
    QStringList names = dir.entryList({QStringLiteral("*.png")}, QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return SortKey(a) < SortKey(b); });
    std::vector<Item> items;
    for (const QString& name : names) {
        if (!only.isEmpty() && !only.contains(SortKey(name) / 10)) continue;
        const bool big = name.contains('@');
        const int id = SortKey(name) / 10;
        // Pictures that are shown as they are keep their white.
        static const QList<int> opaque = {133, 137, 140, 155, 156, 168, 169, 170, 171, 172, 177};
        QImage image(dir.filePath(name));
        if (!opaque.contains(id)) image = Keyed(image, id == 154 ? qRgb(192, 192, 192) : qRgb(255, 255, 255));
        int zoom = big ? 1 : (image.width() > 400 ? 2 : 3);
        // An @2x picture gets half the zoom so that it appears about as large as its partner. qMax
        // keeps a zoom of 1 from becoming 0, which would be a division by zero below.
        if (zoomOverride > 0) zoom = big ? qMax(1, zoomOverride / 2) : zoomOverride;
        // Long strips are cut into pieces that fit the sheet's width.
        const int piece = ((sheetWidth - 20) / zoom) / 64 * 64;
        // At zoom 3 a piece is 1580 / 3 = 526, rounded down to 512 source pixels. An image that
        // could not be loaded has width 0 and adds no item.
        for (int x = 0, part = 0; x < image.width(); x += piece, ++part) {
            const QString label = image.width() > piece ? QStringLiteral("%1 [%2]").arg(name).arg(part) : name;
            items.push_back({label, image.copy(x, 0, qMin(piece, image.width() - x), image.height()), zoom});
        }
    }
    // Flow layout: left to right, wrapping at the sheet's width.
    std::vector<QRect> places;
    int x = 10, y = 10, rowHeight = 0;
    for (const Item& it : items) {
        const QSize size = it.image.size() * it.zoom;
        // The test x > 10 keeps a piece that is too wide by itself from leaving an empty row
        // behind.
        if (x + size.width() > sheetWidth - 10 && x > 10) {
            x = 10;
            y += rowHeight + 26;
            rowHeight = 0;
        }
        // The 16 rows above the picture hold its label.
        places.push_back(QRect(QPoint(x, y + 16), size));
        // Narrow pictures still advance by 90 pixels to give their labels room.
        x += qMax(size.width(), 90) + 14;
        rowHeight = qMax(rowHeight, size.height());
    }
    QImage sheet(sheetWidth, y + rowHeight + 40, QImage::Format_RGB32);
    sheet.fill(QColor(70, 70, 70));
    QPainter p(&sheet);
    for (size_t i = 0; i < items.size(); ++i) {
        const QRect& target = places[i];
        p.setPen(Qt::white);
        p.drawText(target.left(), target.top() - 4, items[i].label);
        for (int cy = 0; cy < target.height(); cy += 6)
            for (int cx = 0; cx < target.width(); cx += 6)
                p.fillRect(QRect(target.left() + cx, target.top() + cy, 6, 6).intersected(target),
                           ((cx + cy) / 6) % 2 ? QColor(175, 175, 175) : QColor(125, 125, 125));
        p.drawImage(target, items[i].image);  // nearest neighbour keeps the pixels visible
    }
    // The result serves as the exit code of the program.
    return sheet.save(out) ? 0 : 1;
}

}  // namespace resgen
