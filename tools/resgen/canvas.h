#pragma once
// Rendering of one picture at 1x or 2x and the finishing that makes its
// background the exact key colour the program's loader takes out.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

namespace resgen {

enum class Finish {
    Keyed,      // art on white that the loader keys out: edges made hard, white kept only as background
    KeyedGrey,  // the same with the toolbar's grey RGB(192,192,192) as the key
    Soft,       // drawn on white and shown as it is (backgrounds, dialog pictures)
    Alpha,      // real transparency (the application icon)
};

struct Picture {
    int id = 0;
    QSize size;  // single-density pixels
    Finish finish = Finish::Keyed;
    std::function<void(QPainter&)> paint;  // in single-density coordinates
    // Keyed art that is always drawn over another picture (the weekday letters
    // over the header gradient): soft edges are blended over that picture's
    // colour of the same pixel row instead of being cut hard.
    int underId = 0;
};

inline const QColor kWhite(255, 255, 255);
inline const QColor kToolbarGrey(192, 192, 192);

// Paints `picture` at `scale` (1 or 2) and finishes it. `under` is the
// rendered picture named by underId at the same scale, when there is one.
QImage Render(const Picture& picture, int scale, const QImage* under);

}  // namespace resgen
