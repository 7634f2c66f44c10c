/*
 * Checks that a line of text is cut to a pixel width and that drawing it keeps to its rectangle.
 * The first test compares the returned strings with widths from the same font metrics; the second
 * draws on a white image and looks for the rightmost coloured column.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "controls/elide.h"

namespace krx {
namespace {

TEST(ElidedLine, CutsWithAnEllipsisOnlyWhatDoesNotFit) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    const QFontMetrics fm(font);
    const QString title = QStringLiteral("Quarterly budget review with the regional directors");
    const int full = fm.horizontalAdvance(title);

    EXPECT_EQ(ElidedLine(fm, title, full + 5), title);
    // One pixel short of the full width is already enough to force a cut.
    for (int width : {full - 1, full / 2, 40}) {
        const QString cut = ElidedLine(fm, title, width);
        EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << width << " " << cut.toStdString();
        EXPECT_LE(fm.horizontalAdvance(cut), width) << width;
        // Without its last character, the ellipsis, the result must be an unaltered beginning of
        // the title.
        EXPECT_TRUE(title.startsWith(cut.chopped(1))) << width;
    }
    EXPECT_EQ(ElidedLine(fm, title, 0), QString());
    EXPECT_EQ(ElidedLine(fm, title, -3), QString());
    // Line breaks and tabs show as blanks, as on one line they would.
    EXPECT_EQ(ElidedLine(fm, QStringLiteral("Board\nmeeting\tnow"), 1000), QStringLiteral("Board meeting now"));
    // Wide characters are measured, not counted.
    const QString cjk = QStringLiteral("予算会議予算会議予算会議予算会議");
    const QString cutCjk = ElidedLine(fm, cjk, fm.horizontalAdvance(cjk) / 2);
    EXPECT_LE(fm.horizontalAdvance(cutCjk), fm.horizontalAdvance(cjk) / 2);
    EXPECT_TRUE(cutCjk.endsWith(QChar(0x2026)));
}

TEST(ElidedLine, DrawingStaysInsideTheBox) {
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::black);
    DrawElidedText(p, QRect(10, 0, 80, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("A title far too long for its box"));
    p.end();
    // Columns are scanned from left to right, so the last hit is the rightmost; if nothing is
    // drawn, -1 remains and fails the first check.
    int inkRight = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) inkRight = x;
    // The box covers columns 10 to 89, which makes 90 the first one outside.
    EXPECT_GT(inkRight, 60);  // drawn up to near the edge (the ellipsis) ...
    EXPECT_LT(inkRight, 90);  // ... and not past it
}

}  // namespace
}  // namespace krx
