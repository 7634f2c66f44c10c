/*
 * Draws the outlined symbols from which the pictures are put together. Box serves upright
 * rectangles, while Shape gives free forms their outline; Disc and ThickLine turn circles and
 * lines into paths for Shape, and Poly builds paths from points. The larger symbols combine these
 * in painting order, later parts covering earlier ones. They take their place and size from the
 * caller, and many round their measures to whole pixels. Functions that change the painter's pen,
 * font or transform restore it, so a caller finds its painter state as it was.
 */
#include "style.h"

#include <QPainterPathStroker>
#include <QtMath>

namespace resgen {

// The size is in pixels, not points, so text measures do not depend on the screen's resolution.
// Layouts such as the navigation captions are fitted to these widths, so another family or hinting
// can change which size fits.
QFont PixelFont(int pixelSize, bool bold, bool condensed) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    if (condensed) font.setStretch(QFont::Condensed);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Fills the whole rectangle with the outline colour and then everything but a one-pixel border
// with the fill. The outline therefore lies inside r, and r is the full size of the box.
void Box(QPainter& p, QRectF r, const QColor& outline, const QColor& fill) {
    p.fillRect(r, outline);
    p.fillRect(r.adjusted(1, 1, -1, -1), fill);
}

void Stroke(QPainter& p, const QPainterPath& path, const QColor& colour, qreal width) {
    QPen pen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A one-pixel line along whole coordinates straddles two rows of pixels; the shift of half a
    // pixel centres it on one. Callers therefore pass whole coordinates without adding the half
    // themselves.
    p.translate(0.5, 0.5);
    p.drawPath(path);
    p.restore();
}

// Pass closed = false for lines such as a check mark or clock hands; closing them would add an
// edge from the last point back to the first.
QPainterPath Poly(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first) path.moveTo(pt);
        else path.lineTo(pt);
        first = false;
    }
    if (closed) path.closeSubpath();
    return path;
}

void Shape(QPainter& p, const QPainterPath& path, const QColor& outline, const QColor& fill) {
    QPainterPathStroker stroker;
    // The stroke is centred on the path, so a width of 2 reaches one pixel to each side.
    // Subtracting it shrinks the interior by one pixel, which leaves a one-pixel outline within
    // the path. Parts that are 2 pixels wide or less have no interior left and show only the
    // outline colour.
    stroker.setWidth(2.0);
    stroker.setJoinStyle(Qt::MiterJoin);
    const QPainterPath inner = path.subtracted(stroker.createStroke(path));
    // The outline colour fills the entire path first, and the smaller interior then covers all but
    // the edge.
    p.fillPath(path, outline);
    p.fillPath(inner, fill);
}

// The radius includes the outline, so the fill has a radius one pixel smaller.
void Disc(QPainter& p, QPointF centre, qreal radius, const QColor& outline, const QColor& fill) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    Shape(p, path, outline, fill);
}

namespace {
// A thick line turned into an outlined shape.
void ThickLine(QPainter& p, const QPainterPath& line, qreal width, const QColor& outline, const QColor& fill,
               Qt::PenCapStyle cap = Qt::FlatCap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::MiterJoin);
    // The stroked path can overlap itself at a bend; simplified() merges it so that Shape does not
    // outline edges inside the line.
    Shape(p, stroker.createStroke(line).simplified(), outline, fill);
}
}  // namespace

void CalendarPage(QPainter& p, QRectF r, const QColor& header) {
    const qreal ring = r.width() >= 24 ? 2 : 1;
    // The page begins one row below r so that the binding rings stick out above it.
    const QRectF page = r.adjusted(0, 1, 0, 0);
    // The band is about a quarter of the page, but at least 2 rows. For r 14 high the page has 13
    // rows and the band round(3.12) = 3. Callers that draw on the page have to start below it.
    const qreal band = qMax<qreal>(2, qRound(page.height() * 0.24));
    Box(p, page, ink::kOutline, ink::kPaper);
    p.fillRect(QRectF(page.left() + 1, page.top() + 1, page.width() - 2, band), header);
    // The rings stand about a quarter of the width in from the sides: for r from 2 to 30 they
    // start at 9 and 22, each 2 pixels wide.
    const qreal x1 = r.left() + qRound(r.width() / 4.0);
    const qreal x2 = r.right() - qRound(r.width() / 4.0) - ring + 1;
    p.fillRect(QRectF(x1, r.top(), ring, band), ink::kOutline);
    p.fillRect(QRectF(x2, r.top(), ring, band), ink::kOutline);
}

// `head` is the centre of the head and s scales the whole figure, which reaches 4.5 * s to each
// side, 2.6 * s up and 9.5 * s down. At s = 1 that is 9 pixels wide and about 12 high.
void Person(QPainter& p, QPointF head, qreal s, const QColor& colour) {
    const QColor dark = colour.darker(170);
    QPainterPath body;
    body.moveTo(head.x() - 4.5 * s, head.y() + 9.5 * s);
    body.lineTo(head.x() - 4.5 * s, head.y() + 6.5 * s);
    // The curve does not reach its control points at 2.5 * s; the shoulders peak at 3.5 * s. With
    // a head radius of 2.6 * s, a gap of 0.9 * s remains under the head.
    body.cubicTo(head.x() - 4.5 * s, head.y() + 2.5 * s, head.x() + 4.5 * s, head.y() + 2.5 * s,
                 head.x() + 4.5 * s, head.y() + 6.5 * s);
    body.lineTo(head.x() + 4.5 * s, head.y() + 9.5 * s);
    body.closeSubpath();
    Shape(p, body, dark, colour);
    Disc(p, head, 2.6 * s, dark, QColor(246, 206, 160));
}

void ClipboardSymbol(QPainter& p, QRectF r) {
    // The board starts one row lower than r, so the clip drawn last stands out above its edge.
    Box(p, r.adjusted(0, 1, 0, 0), ink::kBrown.darker(140), ink::kBrownLight);
    const QRectF paper = r.adjusted(2, 3, -2, -2);
    Box(p, paper, ink::kLine, ink::kPaper);
    TextLines(p, paper.adjusted(2, 2, -2, -1), 4, ink::kBlue, 2);
    // For a width of 12 the clip is round(5.4) = 5 pixels wide and starts round(3.5) = 4 pixels
    // in. Rounding keeps its edges on whole pixels.
    const qreal cw = qRound(r.width() * 0.45);
    Box(p, QRectF(r.left() + qRound((r.width() - cw) / 2), r.top(), cw, 3), ink::kOutline, ink::kGreyLight);
}

void Exclamation(QPainter& p, QRectF r, const QColor& colour) {
    const QColor dark = colour.darker(160);
    const qreal w = 4;
    const qreal x = r.left() + qRound((r.width() - w) / 2);
    const qreal dot = 3;
    // In a 16 x 16 cell the bar covers rows 1 to 10 and the dot rows 13 to 15, which leaves two
    // free rows between them. Both are 4 pixels wide, starting at x = 6.
    Box(p, QRectF(x, r.top() + 1, w, r.height() - dot - 3), dark, colour);
    Box(p, QRectF(x, r.bottom() + 1 - dot - 1, w, dot), dark, colour);
}

void CheckMark(QPainter& p, QRectF r, const QColor& colour, qreal width) {
    // The three points are fractions of r, so the tick scales with it; the thick stroke extends
    // beyond them by up to half its width or more at the corners.
    const QPainterPath line = Poly({{r.left() + r.width() * 0.12, r.top() + r.height() * 0.55},
                                    {r.left() + r.width() * 0.40, r.top() + r.height() * 0.82},
                                    {r.left() + r.width() * 0.90, r.top() + r.height() * 0.18}},
                                   false);
    ThickLine(p, line, width, colour.darker(160), colour);
}

void Arrow(QPainter& p, QRectF r, bool down, const QColor& colour) {
    const qreal cx = r.center().x();
    const qreal half = qRound(r.width() / 2 - 1);
    // Half the width of the shaft, which is thus 4 pixels wide and keeps 2 pixels of fill inside
    // its outline.
    const qreal shaft = 2;
    const qreal mid = r.top() + qRound(r.height() * 0.45);
    QPainterPath path;
    if (down) {
        path = Poly({{cx - shaft, r.top() + 1}, {cx + shaft, r.top() + 1}, {cx + shaft, mid}, {cx + half, mid},
                     {cx, r.bottom() + 1}, {cx - half, mid}, {cx - shaft, mid}});
    } else {
        // Mirrors the start of the head so that both directions have heads of the same height. For
        // r = (2, 1, 12, 14), mid is 7 and the down head runs from 7 to 16; mid2 is 10 and the up
        // head runs from 10 to 1.
        const qreal mid2 = r.bottom() + 1 - (mid - r.top());
        path = Poly({{cx - shaft, r.bottom()}, {cx + shaft, r.bottom()}, {cx + shaft, mid2}, {cx + half, mid2},
                     {cx, r.top()}, {cx - half, mid2}, {cx - shaft, mid2}});
    }
    Shape(p, path, colour.darker(170), colour);
}

void WarningSign(QPainter& p, QRectF r) {
    // The base extends one pixel past r on the right and at the bottom, so callers leave that much
    // room.
    const QPainterPath tri = Poly({{r.center().x(), r.top()}, {r.right() + 1, r.bottom() + 1}, {r.left(), r.bottom() + 1}});
    Shape(p, tri, ink::kOutline, ink::kYellow);
    // The mark is 2 pixels wide, so starting one pixel left of the centre puts it under the tip of
    // the triangle.
    const qreal x = r.center().x() - 1;
    p.fillRect(QRectF(x, r.top() + r.height() * 0.35, 2, r.height() * 0.33), ink::kOutline);
    p.fillRect(QRectF(x, r.bottom() - 2, 2, 2), ink::kOutline);
}

void PlusBadge(QPainter& p, QRectF r) {
    const qreal t = r.width() >= 9 ? 4 : 3;  // arm thickness
    // Both the horizontal and the vertical offset come from the width, so the cross is centred
    // only in a square r. For 10 x 10 the arms are 4 thick with 3 pixels on each side.
    const qreal a = qRound((r.width() - t) / 2);
    const qreal l = r.left(), tp = r.top(), w = r.width(), h = r.height();
    const QPainterPath plus = Poly({{l + a, tp}, {l + a + t, tp}, {l + a + t, tp + a}, {l + w, tp + a},
                                    {l + w, tp + a + t}, {l + a + t, tp + a + t}, {l + a + t, tp + h},
                                    {l + a, tp + h}, {l + a, tp + a + t}, {l, tp + a + t}, {l, tp + a},
                                    {l + a, tp + a}});
    Shape(p, plus, ink::kGreenDark, ink::kGreen);
}

void Pencil(QPainter& p, QRectF r) {
    // Drawn lying flat, then turned to point at the lower left.
    const qreal len = std::hypot(r.width(), r.height()) - 1;
    // At least 4 pixels thick, so that 2 pixels of colour remain between the outlines of a small
    // pencil.
    const qreal t = qMax<qreal>(4, r.width() * 0.28);
    p.save();
    // The last transform applies first: the flat pencil is centred on the origin, turned by 45
    // degrees and then moved to the middle of r. Its point lies at x = 0, the left end, which the
    // turn brings to the lower left.
    p.translate(r.center());
    p.rotate(-45);
    p.translate(-len / 2, -t / 2);
    const qreal tip = t * 1.2;
    const QPainterPath body = Poly({{tip, 0}, {len - t * 0.6, 0}, {len - t * 0.6, t}, {tip, t}});
    Shape(p, body, ink::kOutline, ink::kOrange);
    // The rubber and the wooden tip each overlap the body by one pixel, so the outlines at the
    // joints coincide instead of doubling. Both therefore follow the body.
    Shape(p, Poly({{len - t * 0.6 - 1, 0}, {len, 0}, {len, t}, {len - t * 0.6 - 1, t}}), ink::kOutline, QColor(230, 120, 140));
    Shape(p, Poly({{0, t / 2}, {tip + 1, 0}, {tip + 1, t}}), ink::kOutline, QColor(240, 214, 170));
    p.fillPath(Poly({{0, t / 2}, {tip * 0.4, t / 2 - t * 0.22}, {tip * 0.4, t / 2 + t * 0.22}}), ink::kOutline);
    p.restore();
}

void Magnifier(QPainter& p, QRectF r) {
    const qreal d = r.width() * 0.62;
    const QPointF c(r.left() + d / 2, r.top() + d / 2);
    const QPainterPath handle = Poly({{c.x() + d * 0.3, c.y() + d * 0.3}, {r.right() - 0.5, r.bottom() - 0.5}}, false);
    ThickLine(p, handle, qMax<qreal>(3, r.width() * 0.2), ink::kOutline, ink::kBrown);
    // The lens is drawn after the handle to hide its inner end. The handle starts 0.3 * d from the
    // centre on both axes, a distance of about 0.42 * d, which is inside the radius of 0.5 * d.
    Disc(p, c, d / 2, ink::kOutline, ink::kBluePale);
}

void CrossMark(QPainter& p, QRectF r) {
    // Pixel runs rather than turned strokes: a diagonal cross stays even at
    // every size when it steps one pixel per row.
    const int n = qRound(qMin(r.width(), r.height()));
    // Each row gets a run of three pixels per stroke, dark, red, dark, around the columns i and n
    // - 1 - i. Columns outside the square are skipped, so the ends of the strokes are cut
    // straight.
    for (int i = 0; i < n; ++i) {
        for (int d = -1; d <= 1; ++d) {
            const QColor& c = d == 0 ? ink::kRed : ink::kRedDark;
            for (int x : {i + d, n - 1 - i + d}) {
                if (x < 0 || x >= n) continue;
                p.fillRect(QRectF(r.left() + x, r.top() + i, 1, 1), c);
            }
        }
    }
    // With n = 6, for example, the first stroke's dark edge in row 2 falls on column 3, the centre
    // of the second, so the red has to be painted again.
    for (int i = 0; i < n; ++i) {  // the centre line wins where the strokes cross
        p.fillRect(QRectF(r.left() + i, r.top() + i, 1, 1), ink::kRed);
        p.fillRect(QRectF(r.left() + n - 1 - i, r.top() + i, 1, 1), ink::kRed);
    }
}

void SideArrow(QPainter& p, QRectF r, bool right, const QColor& colour) {
    const qreal l = r.left(), t = r.top(), w = r.width(), h = r.height();
    // The head is as long as the smaller of half the width and 0.9 of the height: for 16 x 10 that
    // is 8. This keeps at least about half the length for the shaft.
    const qreal head = qRound(h * 0.9 > w * 0.5 ? w * 0.5 : h * 0.9);
    // The shaft takes roughly the middle 40 percent of the height; with h = 10 it runs from 3 to
    // 7.
    const qreal s1 = t + qRound(h * 0.3), s2 = t + h - qRound(h * 0.3);
    QPainterPath path = right ? Poly({{l, s1}, {l + w - head, s1}, {l + w - head, t}, {l + w, t + h / 2},
                                      {l + w - head, t + h}, {l + w - head, s2}, {l, s2}})
                              : Poly({{l + w, s1}, {l + head, s1}, {l + head, t}, {l, t + h / 2}, {l + head, t + h},
                                      {l + head, s2}, {l + w, s2}});
    Shape(p, path, colour.darker(170), colour);
}

void Bolt(QPainter& p, QRectF r) {
    const qreal l = r.left(), t = r.top(), w = r.width(), h = r.height();
    const QPainterPath bolt = Poly({{l + w * 0.35, t}, {l, t + h * 0.6}, {l + w * 0.42, t + h * 0.6},
                                    {l + w * 0.25, t + h}, {l + w, t + h * 0.36}, {l + w * 0.58, t + h * 0.36},
                                    {l + w * 0.85, t}});
    Shape(p, bolt, ink::kOutline, ink::kYellow);
}

void Star(QPainter& p, QRectF r) {
    QPainterPath star;
    // The lower points of a five-pointed star reach only about 0.81 of the radius below the
    // centre, while the top one reaches all of it. Moving the centre down slightly balances the
    // star in r.
    const QPointF c = r.center() + QPointF(0, r.height() * 0.06);
    const qreal outer = r.width() / 2, inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, since y grows downwards, and steps by 36 degrees, so even steps give
        // the five outer points and odd ones the notches.
        const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
        const qreal rad = (i % 2) ? inner : outer;
        const QPointF pt(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
        if (i == 0) star.moveTo(pt);
        else star.lineTo(pt);
    }
    star.closeSubpath();
    Shape(p, star, ink::kOutline, ink::kYellow);
}

void Gear(QPainter& p, QRectF r) {
    const QPointF c = r.center();
    const qreal outer = r.width() / 2, body = outer * 0.72, hole = outer * 0.3;
    QPainterPath gear;
    gear.addEllipse(c, body, body);
    for (int i = 0; i < 8; ++i) {
        QTransform tr;
        tr.translate(c.x(), c.y());
        tr.rotate(i * 45.0);
        QPainterPath tooth;
        // A tooth runs from the outer radius in to half of it, well inside the body at 0.72, so
        // the union leaves no seam. It also stops short of the hole at 0.3.
        tooth.addRect(QRectF(-outer * 0.2, -outer, outer * 0.4, outer * 0.5));
        gear = gear.united(tr.map(tooth));
    }
    QPainterPath holePath;
    holePath.addEllipse(c, hole, hole);
    gear = gear.subtracted(holePath).simplified();
    // The hole is part of the path, so its rim receives an outline like the outer edge, and what
    // lies behind shows through it.
    Shape(p, gear, ink::kOutline, QColor(150, 160, 172));
}

void CircleArrow(QPainter& p, QRectF r, qreal startDeg, qreal spanDeg, const QColor& colour, qreal width) {
    const qreal head = width * 1.9;
    // The arc is pulled in by 0.6 of the head size, 3.42 pixels a side at width 3. That is more
    // than half the stroke, so the arc itself stays inside r.
    const QRectF ring = r.adjusted(head * 0.6, head * 0.6, -head * 0.6, -head * 0.6);
    QPainterPath arc;
    arc.arcMoveTo(ring, startDeg);
    // Qt measures these angles counterclockwise from three o'clock; a negative span runs
    // clockwise.
    arc.arcTo(ring, startDeg, spanDeg);
    ThickLine(p, arc, width, colour.darker(170), colour);
    // Arrowhead at the end of the arc, pointing along it.
    const qreal endDeg = startDeg + spanDeg;
    const qreal a = qDegreesToRadians(endDeg);
    // The sine is subtracted because the angle counts upwards while y grows downwards.
    const QPointF end(ring.center().x() + ring.width() / 2 * std::cos(a), ring.center().y() - ring.height() / 2 * std::sin(a));
    const qreal dir = spanDeg > 0 ? 1 : -1;
    // For an arc that ends at 0 degrees with a positive span this gives (0, -1), straight up,
    // which is where a counterclockwise arc is heading at three o'clock.
    const QPointF tangent(-std::sin(a) * dir, -std::cos(a) * dir);  // direction of travel (y down)
    const QPointF normal(std::cos(a), -std::sin(a));
    const QPainterPath tip = Poly({end + normal * head, end + tangent * head * 1.1, end - normal * head});
    Shape(p, tip, colour.darker(170), colour);
}

void RoundLetter(QPainter& p, QRectF r, const QColor& fill, const QString& letter) {
    Disc(p, r.center(), r.width() / 2, fill.darker(170), fill);
    p.save();
    p.setPen(ink::kPaper);
    // The letter takes about 0.78 of the height: 12 pixels for a circle of 16.
    p.setFont(PixelFont(qRound(r.height() * 0.78), true));
    p.drawText(r.adjusted(0, 0, 0, 0), Qt::AlignCenter, letter);
    p.restore();
}

void Clock(QPainter& p, QRectF r) {
    Disc(p, r.center(), r.width() / 2, ink::kOutline, ink::kPaper);
    // The centre is rounded down to a whole pixel because Stroke adds the half pixel itself; a
    // centre at 12.5 would otherwise put the hands between two pixels.
    const QPointF c(qFloor(r.center().x()), qFloor(r.center().y()));
    Stroke(p, Poly({{c.x(), c.y() - r.height() * 0.3}, c, {c.x() + r.width() * 0.22, c.y()}}, false), ink::kOutline);
}

void AlarmClock(QPainter& p, QRectF r) {
    const qreal d = qMin(r.width(), r.height()) - 2;
    // The face ends at the bottom of r and, for a square r, leaves two rows free above it, where
    // the bells show.
    const QRectF face(r.center().x() - d / 2, r.bottom() + 1 - d - 1, d, d);
    Disc(p, QPointF(face.left() + 1.5, face.top() + 1.5), 2, ink::kOutline, ink::kRed);
    Disc(p, QPointF(face.right() - 1.5, face.top() + 1.5), 2, ink::kOutline, ink::kRed);
    // The feet start at the lower edge of the face and so take up two rows below r, which the
    // caller has to keep free.
    p.fillRect(QRectF(face.left() + 1, face.bottom(), 2, 2), ink::kOutline);
    p.fillRect(QRectF(face.right() - 3, face.bottom(), 2, 2), ink::kOutline);
    // The face comes last and covers the inner parts of the bells.
    Clock(p, face);
}

void Door(QPainter& p, QRectF r) {
    Box(p, r, ink::kOutline, ink::kBrown.darker(120));
    // The leaf stops about a third of the width short of the right side, so the darker frame
    // colour behind it shows as the opening: 7 pixels for a door 20 wide.
    const QRectF leaf = r.adjusted(2, 2, -qRound(r.width() * 0.35), 0);
    Box(p, leaf, ink::kOutline, ink::kBrownLight);
    p.fillRect(QRectF(leaf.right() - 2, leaf.center().y(), 2, 2), ink::kOutline);
}

void TextLines(QPainter& p, QRectF r, int lines, const QColor& colour, int step) {
    // Shares of the full width that give the lines a ragged right edge; they repeat after six
    // lines. A width of 4 gives lengths of 4, 3, 4 and 2.
    static const qreal kLength[] = {1.0, 0.7, 0.9, 0.6, 0.85, 0.75};
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + i * step;
        // Lines that would start below r are dropped, so `lines` is only an upper limit. One that
        // falls exactly on the bottom edge is still drawn.
        if (y > r.bottom()) break;
        p.fillRect(QRectF(r.left(), y, qRound(r.width() * kLength[i % 6]), 1), colour);
    }
}

}  // namespace resgen
