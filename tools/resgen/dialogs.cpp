// The preferences dialog's background and picture buttons, and the about picture.
#include "pictures.h"
#include "style.h"

#include <QLinearGradient>

namespace resgen {
namespace {

// Dialog-unit rectangles of the preferences dialog in pixels (x * 6 / 4, y * 13 / 8).
constexpr int kEditTop = 45, kEditBottom = 64;  // 28..40 dlu
constexpr int kNoteTop = 108, kNoteBottom = 184;

// Paints one button from the origin over the whole picture. The corners outside the rounded shape
// are left alone, so the white that Render filled in first shows there.
void Button(QPainter& p, QSizeF size, const QColor& base, const QString& label) {
    // The half-pixel inset puts the middle of the one-pixel pen on pixel centres: for 55 x 22 the
    // outline runs from 0.5 to 54.5 and from 0.5 to 21.5, covering the outermost pixels without
    // being cut off.
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base);
    p.setPen(QPen(base.darker(160), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(Qt::NoBrush);
    // A faint light line just inside the top border. It starts and ends 4 pixels in, the corner
    // radius, so that it does not run into the curves.
    p.drawLine(QPointF(4, 1.5), QPointF(size.width() - 4, 1.5));
    p.setPen(QColor(255, 255, 255));
    // Tries 11, 10, 9 and 8 pixels and keeps the first size at which the label leaves 8 pixels
    // free, 47 of 55 for the wider buttons. If none fits, the 8-pixel font stays set and the label
    // is drawn with it.
    for (int px = 11; px >= 8; --px) {
        p.setFont(PixelFont(px, true, px < 11));
        if (QFontMetrics(p.font()).horizontalAdvance(label) <= size.width() - 8) break;
    }
    p.drawText(QRectF(0, 0, size.width(), size.height()), Qt::AlignCenter, label);
}

// The outline reaches one unit past r on the right and at the bottom. The tab takes the first 16
// units of the width, so r has to be wider than that.
void Folder(QPainter& p, QRectF r) {
    const QPainterPath back = Poly({{r.left(), r.top() + 2}, {r.left() + 7, r.top() + 2}, {r.left() + 9, r.top()},
                                    {r.left() + 16, r.top()}, {r.left() + 16, r.top() + 2}, {r.right() + 1, r.top() + 2},
                                    {r.right() + 1, r.bottom() + 1}, {r.left(), r.bottom() + 1}});
    // The back goes first; the front, which starts 6 units lower, then covers all but the tab and
    // a strip below it.
    Shape(p, back, ink::kBrown, QColor(232, 180, 80));
    Shape(p, Poly({{r.left(), r.top() + 6}, {r.right() + 1, r.top() + 6}, {r.right() + 1, r.bottom() + 1}, {r.left(), r.bottom() + 1}}),
          ink::kBrown, ink::kYellow);
}

// Uses fixed coordinates for a picture 304 pixels wide, so w has to match the size given in
// AddDialogPictures. What is not painted here stays white.
void Preferences(QPainter& p) {
    const qreal w = 304;
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, QColor(39, 94, 148));
    g.setColorAt(1, QColor(91, 155, 213));
    p.fillRect(QRectF(0, 0, w, 38), g);
    p.setPen(ink::kPaper);
    p.setFont(PixelFont(14, true));
    p.drawText(QRectF(10, 3, w - 20, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Working Directory"));
    p.setFont(PixelFont(10));
    p.drawText(QRectF(10, 20, w - 20, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("The folder that keeps your meeting files"));
    // A folder beside the directory field.
    Folder(p, QRectF(270, kEditTop + 1, 24, kEditBottom - kEditTop - 2));
    // A note between the two rows of buttons.
    p.setPen(QPen(QColor(190, 206, 222), 1));
    p.setBrush(QColor(240, 245, 250));
    // The half pixels keep the one-pixel border sharp, as in Button. The box runs from 9.5 to
    // 294.5, leaving the same margin on both sides.
    p.drawRoundedRect(QRectF(9.5, kNoteTop + 0.5, w - 19, kNoteBottom - kNoteTop), 5, 5);
    p.setPen(QColor(60, 76, 96));
    p.setFont(PixelFont(10));
    // The text has 268 x 64 pixels to wrap in, 6 less than the box above and below; a longer note
    // needs a taller box.
    p.drawText(QRectF(18, kNoteTop + 6, w - 36, kNoteBottom - kNoteTop - 12), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Browse to the directory that should hold your meetings. Kestrix keeps them in "
                              "its \"Meeting Files\" folder, which is made when you press OK."));
    // A filled rectangle one pixel high gives a sharp line without the half-pixel shift a pen
    // would need.
    p.fillRect(QRectF(10, 226, w - 20, 1), QColor(200, 210, 222));
    p.setPen(QColor(128, 140, 156));
    p.setFont(PixelFont(9));
    p.drawText(QRectF(10, 236, w - 20, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Kestrix 4.0 Beta"));
}

void About(QPainter& p) {
    QLinearGradient g(0, 0, 0, 314);
    g.setColorAt(0, QColor(39, 94, 148));
    g.setColorAt(1, QColor(91, 155, 213));
    // These sizes repeat the 499 x 314 of the picture's entry in AddDialogPictures; a larger entry
    // would show white at the right and the bottom.
    p.fillRect(QRectF(0, 0, 499, 314), g);
    p.setPen(Qt::NoPen);
    // An alpha of 24 out of 255 lightens the gradient by about a tenth. Both circles reach past
    // the picture and are cut at its edges: the first, centred at 430 with radius 120, would end
    // at 550.
    p.setBrush(QColor(255, 255, 255, 24));
    p.drawEllipse(QPointF(430, 40), 120, 120);
    p.drawEllipse(QPointF(60, 300), 90, 90);
    p.setBrush(Qt::NoBrush);
    // The icon's 32-unit grid is enlarged four times here and ends at x 168, clear of the title
    // that starts at 196.
    PaintAppIcon(p, QRectF(40, 70, 128, 128));
    p.setPen(ink::kPaper);
    p.setFont(PixelFont(32, true));
    p.drawText(QRectF(196, 80, 290, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kestrix 4.0 Beta"));
    p.setFont(PixelFont(14));
    p.drawText(QRectF(198, 130, 280, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Keeps the records of your meetings: details, agendas, attendees, minutes and todos."));
    p.fillRect(QRectF(40, 262, 419, 1), QColor(255, 255, 255, 110));
    p.setFont(PixelFont(12));
    p.drawText(QRectF(0, 270, 499, 30), Qt::AlignCenter, QStringLiteral("Click to close"));
}

}  // namespace

// A button's size stands twice in its entry, for the picture and for Button, and the two must
// agree or the face is cut off or leaves a white edge. Dialog units are rounded down: 37 x 14
// gives 55.5 x 22.75 and so 55 x 22.
void AddDialogPictures(std::vector<Picture>& out) {
    // The buttons fill their dialog rectangles (37 x 14 and 36 x 14 dlu) and
    // have white corners, the colour of the background beneath them.
    out.push_back({168, QSize(55, 22), Finish::Soft, [](QPainter& p) { Button(p, QSizeF(55, 22), ink::kBlue, QStringLiteral("OK")); }});
    out.push_back({169, QSize(55, 22), Finish::Soft, [](QPainter& p) { Button(p, QSizeF(55, 22), QColor(110, 120, 132), QStringLiteral("Cancel")); }});
    out.push_back({170, QSize(55, 22), Finish::Soft, [](QPainter& p) { Button(p, QSizeF(55, 22), ink::kGreen, QStringLiteral("Browse...")); }});
    // This one is 36 units wide, 36 * 6 / 4 = 54 pixels, one less than the other three.
    out.push_back({177, QSize(54, 22), Finish::Soft, [](QPainter& p) { Button(p, QSizeF(54, 22), ink::kTeal, QStringLiteral("Help")); }});
    // 203 x 162 dlu.
    out.push_back({171, QSize(304, 263), Finish::Soft, Preferences});
    out.push_back({172, QSize(499, 314), Finish::Soft, About});
}

}  // namespace resgen
