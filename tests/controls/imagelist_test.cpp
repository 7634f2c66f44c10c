// Every picture loads by number with its size and cell count, at single and
// double density, and the key colour (only it) becomes transparent.
#include "controls/imagelist.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace krx {
namespace {

struct PictureCase {
    int id;
    QSize size;     // single-density pixels
    int cellWidth;  // 0: a whole picture
    int count;
};

const PictureCase kPictures[] = {
    {128, {32, 32}, 0, 0},     {130, {160, 55}, 32, 5},    {131, {16, 15}, 16, 1},   {132, {16, 15}, 16, 1},
    {133, {910, 20}, 0, 0},    {134, {250, 20}, 16, 15},   {136, {30, 19}, 30, 1},   {137, {910, 20}, 0, 0},
    {138, {128, 16}, 14, 9},   {139, {15, 10}, 15, 1},     {140, {350, 100}, 0, 0},  {141, {2304, 45}, 32, 72},
    {143, {32, 30}, 32, 1},    {145, {80, 16}, 16, 5},     {146, {144, 16}, 16, 9},  {148, {16, 13}, 16, 1},
    {149, {16, 16}, 16, 1},    {154, {176, 15}, 16, 11},   {155, {499, 314}, 0, 0},  {156, {499, 59}, 0, 0},
    {157, {2432, 30}, 32, 76}, {167, {96, 16}, 16, 6},     {168, {55, 22}, 0, 0},    {169, {55, 22}, 0, 0},
    {170, {55, 22}, 0, 0},     {171, {304, 263}, 0, 0},    {172, {499, 314}, 0, 0},  {177, {54, 22}, 0, 0},
};

ImageOptions AtRatio(qreal ratio) {
    ImageOptions options;
    options.devicePixelRatio = ratio;
    return options;
}

TEST(Pictures, EveryPictureLoadsWithItsSizeAndCellsAtBothDensities) {
    for (const PictureCase& c : kPictures) {
        for (int scale : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "bitmap " << c.id << " at " << scale << "x");
            const QPixmap whole = LoadBitmap(c.id, AtRatio(scale));
            ASSERT_FALSE(whole.isNull());
            EXPECT_EQ(whole.size(), c.size * scale);
            EXPECT_EQ(whole.devicePixelRatio(), scale);
            EXPECT_EQ(whole.deviceIndependentSize().toSize(), c.size);
            if (c.cellWidth == 0) continue;
            const ImageList list = LoadImageList(c.id, c.cellWidth, AtRatio(scale));
            ASSERT_EQ(list.count(), c.count);
            EXPECT_EQ(list.cellSize(), QSize(c.cellWidth, c.size.height()));
            for (int i = 0; i < list.count(); ++i) {
                ASSERT_EQ(list.image(i).size(), QSize(c.cellWidth, c.size.height()) * scale) << "image " << i;
                ASSERT_EQ(list.image(i).devicePixelRatio(), scale);
            }
        }
    }
}

TEST(Pictures, MeetingIconsAreDistinct) {
    const ImageList icons = LoadImageList(141, 32, AtRatio(1));
    ASSERT_EQ(icons.count(), 72);
    for (int i = 0; i < icons.count(); ++i)
        for (int j = i + 1; j < icons.count(); ++j)
            ASSERT_NE(icons.image(i).toImage(), icons.image(j).toImage()) << i << " and " << j;
}

TEST(Pictures, KeyedStripsAreOpaqueArtOnTheKeyColour) {
    // No pale, half-transparent fringes: every pixel of a strip is either the
    // key (transparent after loading) or opaque art.
    for (int id : {130, 131, 132, 134, 136, 138, 139, 141, 143, 145, 146, 148, 149, 157, 167}) {
        const QImage image = LoadTransparentBitmap(id).toImage().convertToFormat(QImage::Format_ARGB32);
        int transparent = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int a = qAlpha(image.pixel(x, y));
                if (id != 130) {  // drawn over the navigation pane's white rows, so it may be soft
                    ASSERT_TRUE(a == 0 || a == 255) << "bitmap " << id << " at " << x << "," << y;
                }
                transparent += a == 0;
            }
        EXPECT_GT(transparent, 0) << "bitmap " << id;
    }
    // The toolbar keys out its grey instead of white.
    ImageOptions grey;
    grey.transparent = qRgb(192, 192, 192);
    const QImage toolbar = LoadBitmap(154, grey).toImage();
    EXPECT_EQ(qAlpha(toolbar.pixel(15, 0)), 0);
    EXPECT_EQ(qAlpha(LoadTransparentBitmap(154).toImage().pixel(15, 0)), 255);
}

TEST(ImageListLoader, UnknownPicturesAndBadCellWidthsGiveNothing) {
    EXPECT_TRUE(LoadImageList(999, 16).isEmpty());
    EXPECT_TRUE(LoadBitmap(999).isNull());
    EXPECT_TRUE(LoadTransparentBitmap(999).isNull());
    EXPECT_TRUE(LoadImageList(141, 0).isEmpty());
    EXPECT_TRUE(LoadImageList(141, -32).isEmpty());
    EXPECT_TRUE(LoadImageList(141, 3000).isEmpty());  // wider than the strip
    const ImageList list = LoadImageList(145, 16);
    EXPECT_TRUE(list.image(-1).isNull());
    EXPECT_TRUE(list.image(5).isNull());
}

TEST(ImageListLoader, CutDropsTheColumnsLeftOver) {
    // A 250-pixel strip with 16-pixel cells gives 15 images; the last 10
    // columns are not used. The same at double density.
    for (int scale : {1, 2}) {
        QImage strip(250 * scale, 20 * scale, QImage::Format_ARGB32);
        strip.fill(Qt::white);
        for (int i = 0; i < 16; ++i)  // one column of colour i at the left of each cell
            for (int y = 0; y < strip.height(); ++y) strip.setPixel(i * 16 * scale, y, qRgb(i, 0, 0));
        const ImageList list = CutImageList(strip, 16, scale);
        ASSERT_EQ(list.count(), 15);
        EXPECT_EQ(list.cellSize(), QSize(16, 20));
        for (int i = 0; i < 15; ++i) {
            const QImage cell = list.image(i).toImage();
            EXPECT_EQ(cell.size(), QSize(16, 20) * scale);
            EXPECT_EQ(cell.pixel(0, 0), qRgb(i, 0, 0)) << "cell " << i << " at " << scale << "x";
        }
    }
}

TEST(ImageListLoader, OnlyExactWhiteBecomesTransparent) {
    QImage image(5, 1, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 255, 255), qRgb(254, 255, 255), qRgb(255, 254, 255), qRgb(255, 255, 254),
                            qRgb(0, 0, 0)};
    for (int x = 0; x < 5; ++x) image.setPixel(x, 0, colours[x]);
    const QImage keyed = MakeTransparent(image, qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(keyed.pixel(x, 0), colours[x]) << x;
}

TEST(ImageListLoader, DrawPlacesTheCellAtItsLogicalSize) {
    // A double-density cell covers 16 x 15 device-independent pixels.
    const ImageList list = LoadImageList(131, 16, AtRatio(2));
    ASSERT_EQ(list.count(), 1);
    QImage target(40, 40, QImage::Format_ARGB32);
    target.fill(Qt::black);
    {
        QPainter p(&target);
        list.draw(p, 0, QPoint(10, 10));
        list.draw(p, 7, QPoint(0, 0));  // out of range: nothing
    }
    const QImage cell = LoadImageList(131, 16, AtRatio(1)).image(0).toImage();
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            if (target.pixel(x, y) == qRgb(0, 0, 0)) continue;
            ++changed;
            EXPECT_TRUE(x >= 10 && x < 26 && y >= 10 && y < 25) << x << "," << y;
        }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(cell.pixel(0, 0)), 0);  // the white corner is keyed out
}

}  // namespace
}  // namespace krx
