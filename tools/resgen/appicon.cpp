// The application icon: a calendar page with a picked day and a check mark.
#include "pictures.h"
#include "style.h"

#include <QLinearGradient>

namespace resgen {

void PaintAppIcon(QPainter& p, QRectF r) {
    // Designed on a 32-unit grid and scaled to the rectangle.
    p.save();
    p.translate(r.topLeft());
    p.scale(r.width() / 32.0, r.height() / 32.0);
    const QRectF page(2, 4, 28, 26);
    QPainterPath shape;
    shape.addRoundedRect(page, 3, 3);
    p.fillPath(shape, ink::kOutline);
    QPainterPath inner;
    inner.addRoundedRect(page.adjusted(1, 1, -1, -1), 2, 2);
    p.fillPath(inner, ink::kPaper);
    QLinearGradient g(0, 5, 0, 13);
    g.setColorAt(0, ink::kBlueLight);
    g.setColorAt(1, ink::kBlue);
    p.save();
    p.setClipPath(inner);
    p.fillRect(QRectF(3, 5, 26, 8), g);
    p.restore();
    for (qreal x : {9.0, 21.0}) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(x, 1.5, 2.5, 6), 1.2, 1.2);
        p.fillPath(ring, ink::kOutline);
    }
    for (int row = 0; row < 3; ++row)
        for (int d = 0; d < 4; ++d) {
            const QRectF cell(5.5 + d * 5.5, 15 + row * 4.8, 4, 3.2);
            p.fillRect(cell, row == 1 && d == 2 ? ink::kOrange : ink::kBluePale);
        }
    // The check mark of a kept record, over the lower right corner.
    QPainterPath check;
    check.moveTo(14, 21.5);
    check.lineTo(18.5, 26);
    check.lineTo(27.5, 15.5);
    QPen dark(ink::kOutline, 5.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(check, dark);
    QPen green(ink::kGreen, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(check, green);
    p.restore();
}

void AddAppIcon(std::vector<Picture>& out) {
    out.push_back({128, QSize(32, 32), Finish::Alpha, [](QPainter& p) { PaintAppIcon(p, QRectF(0, 0, 32, 32)); }});
}

}  // namespace resgen
