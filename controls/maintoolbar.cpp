/*
 * Cuts the button strips into two picture lists, normal and hot, and builds each button's icon
 * from the same index in both. SetImageLists has to succeed before buttonIcon gives complete
 * icons.
 */
#include "controls/maintoolbar.h"

#include "controls/imagelist.h"
#include "controls/monthpicker.h"

namespace krx {

CMainToolBar::CMainToolBar(QWidget* parent) : QToolBar(parent), picker_(new CMonthPicker(this)) {
    setIconSize(QSize(16, 15));
}

bool CMainToolBar::SetImageLists(int buttonWidth, int normalBitmap, QColor normalTransparent, int hotBitmap,
                                 QColor hotTransparent) {
    normal_ = LoadImageList(normalBitmap, buttonWidth, ImageOptions{normalTransparent.rgb()});
    // Returning here leaves the hot list as it was.
    if (normal_.isEmpty()) return false;
    // The main frame gives both lists the same strip: cut it once.
    hot_ = hotBitmap == normalBitmap && hotTransparent == normalTransparent
               ? normal_
               : LoadImageList(hotBitmap, buttonWidth, ImageOptions{hotTransparent.rgb()});
    return !hot_.isEmpty();
}

QIcon CMainToolBar::buttonIcon(int index) const {
    if (index < 0 || index >= normal_.count()) return {};
    QIcon icon(normal_.image(index));
    // An index past the end of the hot list still gets an icon, with the normal picture alone.
    if (index < hot_.count()) icon.addPixmap(hot_.image(index), QIcon::Active);
    return icon;
}

}  // namespace krx
