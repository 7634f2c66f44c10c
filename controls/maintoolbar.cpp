#include "controls/maintoolbar.h"

#include <QBitmap>

#include "controls/imagelist.h"
#include "controls/monthpicker.h"

namespace krx {

QVector<QPixmap> CutStrip(const QPixmap& strip, int cellWidth, QColor transparent) {
    QVector<QPixmap> cells;
    if (strip.isNull() || cellWidth <= 0) return cells;
    const qreal dpr = strip.devicePixelRatio();
    const int deviceCell = qRound(cellWidth * dpr);
    const int count = strip.width() / deviceCell;
    for (int i = 0; i < count; ++i) {
        QPixmap cell = strip.copy(i * deviceCell, 0, deviceCell, strip.height());
        cell.setMask(cell.createMaskFromColor(transparent, Qt::MaskInColor));
        cell.setDevicePixelRatio(dpr);
        cells.append(cell);
    }
    return cells;
}

CMainToolBar::CMainToolBar(QWidget* parent) : QToolBar(parent), picker_(new CMonthPicker(this)) {
    setIconSize(QSize(16, 15));
}

bool CMainToolBar::SetImageLists(int buttonWidth, int normalBitmap, QColor normalTransparent, int hotBitmap,
                                 QColor hotTransparent) {
    const QPixmap normal = LoadBitmap(normalBitmap);
    if (normal.isNull()) return false;
    normal_ = CutStrip(normal, buttonWidth, normalTransparent);
    const QPixmap hot = LoadBitmap(hotBitmap);
    if (hot.isNull()) return false;
    hot_ = CutStrip(hot, buttonWidth, hotTransparent);
    return !normal_.isEmpty();
}

QIcon CMainToolBar::buttonIcon(int index) const {
    if (index < 0 || index >= normal_.size()) return {};
    QIcon icon(normal_[index]);
    if (index < hot_.size()) icon.addPixmap(hot_[index], QIcon::Active);
    return icon;
}

}  // namespace krx
