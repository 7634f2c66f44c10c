// Month and week header backgrounds and their weekday letters.
#include "pictures.h"
#include "style.h"

#include <QLinearGradient>

namespace resgen {
namespace {

void OliveStrip(QPainter& p) {
    // Row 0 is never shown (the headers copy from row 1 on); rows 1..18 carry
    // the gradient and the last row is a darker edge.
    QLinearGradient g(0, 1, 0, 19);
    g.setColorAt(0, ink::kOliveTop);
    g.setColorAt(1, ink::kOliveBottom);
    p.fillRect(QRectF(0, 0, 910, 19), g);
    p.fillRect(QRectF(0, 0, 910, 1), ink::kOliveTop);
    p.fillRect(QRectF(0, 19, 910, 1), ink::kOliveEdge);
}

const char* const kLetters[] = {"S", "M", "T", "W", "T", "F", "S"};

void Letters(QPainter& p, int cellWidth, int firstCell, const QColor& colour, int pixelSize, qreal height) {
    p.setPen(colour);
    p.setFont(PixelFont(pixelSize, true));
    for (int i = 0; i < 7; ++i) {
        const QRectF cell((firstCell + i) * cellWidth, 0, cellWidth, height);
        p.drawText(cell, Qt::AlignCenter, QString::fromLatin1(kLetters[i]));
    }
}

}  // namespace

void AddHeaderPictures(std::vector<Picture>& out) {
    out.push_back({133, QSize(910, 20), Finish::Soft, OliveStrip});
    out.push_back({137, QSize(910, 20), Finish::Soft, OliveStrip});
    // 134: S M T W T F S in black, 16-pixel cells; the rest of the strip is blank.
    out.push_back({134, QSize(250, 20), Finish::Keyed, [](QPainter& p) { Letters(p, 16, 0, Qt::black, 12, 20); }, 133});
    // 138: an alarm clock, then the letters in blue, 14-pixel cells.
    out.push_back({138, QSize(128, 16), Finish::Keyed, [](QPainter& p) {
                       AlarmClock(p, QRectF(0, 1, 14, 15));
                       Letters(p, 14, 1, ink::kBlue, 11, 16);
                   },
                   137});
}

}  // namespace resgen
