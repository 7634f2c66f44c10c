#pragma once
// Dialog geometry is given in dialog units of an 8-point font.
#include <QRect>

namespace krx {

constexpr int DluX(int dlu) { return dlu * 6 / 4; }
constexpr int DluY(int dlu) { return dlu * 13 / 8; }
inline QRect DluRect(int x, int y, int w, int h) { return QRect(DluX(x), DluY(y), DluX(w), DluY(h)); }

}  // namespace krx
