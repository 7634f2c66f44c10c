#pragma once
// The one look of every picture: flat colours, a dark 1-pixel outline on
// pixel boundaries, and a small set of shared symbols.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace resgen {

namespace ink {
inline const QColor kOutline(43, 58, 74);
inline const QColor kBlue(39, 94, 148);
inline const QColor kBlueLight(91, 155, 213);
inline const QColor kBluePale(214, 230, 245);
inline const QColor kRed(200, 50, 45);
inline const QColor kRedDark(140, 30, 28);
inline const QColor kOrange(232, 145, 44);
inline const QColor kYellow(244, 201, 76);
inline const QColor kGreen(60, 154, 74);
inline const QColor kGreenDark(35, 110, 48);
inline const QColor kBrown(139, 90, 43);
inline const QColor kBrownLight(196, 146, 86);
inline const QColor kGrey(128, 128, 128);
inline const QColor kGreyLight(200, 200, 200);
inline const QColor kPaper(252, 252, 252);
inline const QColor kLine(150, 165, 180);
inline const QColor kTeal(0, 128, 128);
inline const QColor kOliveTop(238, 241, 210);
inline const QColor kOliveBottom(166, 177, 98);
inline const QColor kOliveEdge(118, 128, 58);
}  // namespace ink

QFont PixelFont(int pixelSize, bool bold = false, bool condensed = false);

// Filled rectangle on pixel edges with a 1-pixel outline inside it.
void Box(QPainter& p, QRectF r, const QColor& outline, const QColor& fill);
// A 1-pixel stroke through pixel centres: (x, y) names the pixel.
void Stroke(QPainter& p, const QPainterPath& path, const QColor& colour, qreal width = 1.0);
QPainterPath Poly(std::initializer_list<QPointF> points, bool closed = true);
// Fills a path and outlines it through the pixel centres of its edge.
void Shape(QPainter& p, const QPainterPath& path, const QColor& outline, const QColor& fill);
void Disc(QPainter& p, QPointF centre, qreal radius, const QColor& outline, const QColor& fill);

// Shared symbols, each fitted into the rectangle it is given.
void CalendarPage(QPainter& p, QRectF r, const QColor& header = ink::kBlue);  // page with rings and a header band
void Person(QPainter& p, QPointF headCentre, qreal scale, const QColor& colour);
void ClipboardSymbol(QPainter& p, QRectF r);
void Exclamation(QPainter& p, QRectF r, const QColor& colour);
void CheckMark(QPainter& p, QRectF r, const QColor& colour, qreal width);
void Arrow(QPainter& p, QRectF r, bool down, const QColor& colour);
void WarningSign(QPainter& p, QRectF r);
void PlusBadge(QPainter& p, QRectF r);
void Pencil(QPainter& p, QRectF r);
void Magnifier(QPainter& p, QRectF r);
void CrossMark(QPainter& p, QRectF r);
void Bolt(QPainter& p, QRectF r);
void SideArrow(QPainter& p, QRectF r, bool right, const QColor& colour);
void Star(QPainter& p, QRectF r);
void Gear(QPainter& p, QRectF r);
void CircleArrow(QPainter& p, QRectF r, qreal startDeg, qreal spanDeg, const QColor& colour, qreal width);
void RoundLetter(QPainter& p, QRectF r, const QColor& fill, const QString& letter);
void AlarmClock(QPainter& p, QRectF r);
void Clock(QPainter& p, QRectF r);
void Door(QPainter& p, QRectF r);
void TextLines(QPainter& p, QRectF r, int lines, const QColor& colour, int step = 2);

}  // namespace resgen
