#pragma once
// Every picture of the program, by resource number.
#include "canvas.h"

#include <vector>

namespace resgen {

void AddSmallPictures(std::vector<Picture>& out);    // item, box and row pictures
void AddHeaderPictures(std::vector<Picture>& out);   // header gradients and weekday letters
void AddToolbarPictures(std::vector<Picture>& out);  // the main toolbar strip
void AddPanelPictures(std::vector<Picture>& out);    // navigation, empty month, wizard
void AddDialogPictures(std::vector<Picture>& out);   // preferences and about
void AddIconPictures(std::vector<Picture>& out);     // meeting icons and the Quick View strip
void AddAppIcon(std::vector<Picture>& out);

// Paints the application icon into `r` (used for the icon itself, the
// hicolor sizes and the about picture).
void PaintAppIcon(QPainter& p, QRectF r);
// Fixed Quick View pictures (QuickAdd, Help, Exit, Export Meeting) in a 32 x 30 cell.
void PaintQuickViewPicture(QPainter& p, int index, QPointF origin);

}  // namespace resgen
