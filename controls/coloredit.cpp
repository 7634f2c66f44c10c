/*
 * Paints a line edit's background by setting the palette's Base colour, starting from white.
 */
#include "controls/coloredit.h"

namespace krx {

CColorEdit::CColorEdit(QWidget* parent) : QLineEdit(parent) { SetBackgroundColor(background_); }

void CColorEdit::SetBackgroundColor(const QColor& color) {
    background_ = color;
    QPalette pal = palette();
    // Disabled and inactive edits look up their own groups, so each needs the colour.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, color);
    setPalette(pal);
    update();
}

}  // namespace krx
