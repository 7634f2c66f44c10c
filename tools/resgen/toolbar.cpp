// The main toolbar strip: 16 x 15 buttons on the toolbar's grey key colour.
#include "pictures.h"
#include "style.h"

namespace resgen {
namespace {

using Cell = std::function<void(QPainter&)>;

// The meeting page most buttons act on, at the lower left of the button.
void Page(QPainter& p) { CalendarPage(p, QRectF(0, 1, 12, 12)); }

const std::vector<Cell>& Buttons() {
    static const std::vector<Cell> buttons = {
        // Add
        [](QPainter& p) { Page(p); PlusBadge(p, QRectF(8, 7, 8, 8)); },
        // Quick Add
        [](QPainter& p) { Bolt(p, QRectF(0, 0, 11, 15)); PlusBadge(p, QRectF(8, 7, 8, 8)); },
        // Modify
        [](QPainter& p) { Page(p); Pencil(p, QRectF(5, 2, 11, 11)); },
        // Delete
        [](QPainter& p) { Page(p); CrossMark(p, QRectF(7, 6, 9, 9)); },
        // View
        [](QPainter& p) { Page(p); Magnifier(p, QRectF(5, 4, 11, 11)); },
        // Add to Quick View
        [](QPainter& p) { Star(p, QRectF(0, 0, 13, 13)); PlusBadge(p, QRectF(8, 7, 8, 8)); },
        // Synchronize: two arrows chasing each other
        [](QPainter& p) {
            SideArrow(p, QRectF(2, 1, 13, 6), true, ink::kGreen);
            SideArrow(p, QRectF(1, 8, 13, 6), false, ink::kBlueLight);
        },
        // Refresh
        [](QPainter& p) { CircleArrow(p, QRectF(0, 0, 16, 15), 100, -280, ink::kBlueLight, 2.4); },
        // Preferences
        [](QPainter& p) { Gear(p, QRectF(1, 0, 15, 15)); },
        // Help
        [](QPainter& p) { RoundLetter(p, QRectF(1, 0, 14, 14), ink::kBlue, QStringLiteral("?")); },
        // About
        [](QPainter& p) { RoundLetter(p, QRectF(1, 0, 14, 14), ink::kTeal, QStringLiteral("i")); },
    };
    return buttons;
}

}  // namespace

void AddToolbarPictures(std::vector<Picture>& out) {
    const int count = static_cast<int>(Buttons().size());
    out.push_back({154, QSize(16 * count, 15), Finish::KeyedGrey, [](QPainter& p) {
                       const auto& buttons = Buttons();
                       for (size_t i = 0; i < buttons.size(); ++i) {
                           p.save();
                           p.translate(16 * static_cast<int>(i), 0);
                           p.setClipRect(QRectF(0, 0, 16, 15));
                           buttons[i](p);
                           p.restore();
                       }
                   }});
}

}  // namespace resgen
