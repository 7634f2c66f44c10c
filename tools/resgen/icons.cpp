// The 72 meeting icons (strip 141, 32 x 45 cells) and the Quick View strip
// (157, 32 x 30 cells: four fixed pictures, then the same 72 icons). The
// icons are colour emoji of the "Noto Color Emoji" font (SIL Open Font
// License 1.1, see res/bitmaps/LICENSE-NotoColorEmoji.txt).
#include "pictures.h"
#include "style.h"

#include <QFont>
#include <QHash>
#include <QtMath>

namespace resgen {
namespace {

// Office and travel pictures, in icon-number order. A new meeting gets icon 0.
const char32_t* const kEmoji[72] = {
    U"\u270F\uFE0F",  // pencil
    U"\U0001F50D",    // magnifier
    U"\U0001F4DA",    // books
    U"\U0001F4D6",    // open book
    U"\u2705",        // check mark
    U"\u2611\uFE0F",  // ballot box with check
    U"\u23F0",        // alarm clock
    U"\U0001F570\uFE0F",  // mantelpiece clock
    U"\U0001F4C5",    // calendar
    U"\U0001F4C6",    // tear-off calendar
    U"\U0001F5D3\uFE0F",  // spiral calendar
    U"\U0001F6A9",    // triangular flag
    U"\U0001F3C1",    // chequered flag
    U"\U0001F38C",    // crossed flags
    U"\U0001F464",    // person
    U"\U0001F465",    // people
    U"\U0001F91D",    // handshake
    U"\U0001F454",    // necktie
    U"\u2708\uFE0F",  // aeroplane
    U"\U0001F6EB",    // departure
    U"\U0001F6A2",    // ship
    U"\u26F4\uFE0F",  // ferry
    U"\U0001F686",    // train
    U"\U0001F684",    // high-speed train
    U"\U0001F4C8",    // chart increasing
    U"\U0001F4C9",    // chart decreasing
    U"\U0001F4CA",    // bar chart
    U"\U0001F4BC",    // briefcase
    U"\U0001F4CB",    // clipboard
    U"\U0001F4DD",    // memo
    U"\U0001F4CC",    // pushpin
    U"\U0001F4CE",    // paperclip
    U"\u2702\uFE0F",  // scissors
    U"\u2709\uFE0F",  // envelope
    U"\U0001F4E7",    // e-mail
    U"\u260E\uFE0F",  // telephone
    U"\U0001F4F1",    // mobile phone
    U"\U0001F4BB",    // laptop
    U"\U0001F5A5\uFE0F",  // desktop computer
    U"\U0001F5A8\uFE0F",  // printer
    U"\U0001F4BE",    // floppy disk
    U"\U0001F4C1",    // folder
    U"\U0001F4C2",    // open folder
    U"\U0001F4C4",    // page
    U"\U0001F5C2\uFE0F",  // card index dividers
    U"\U0001F512",    // lock
    U"\U0001F511",    // key
    U"\U0001F4A1",    // light bulb
    U"\u231B",        // hourglass
    U"\u23F1\uFE0F",  // stopwatch
    U"\U0001F30D",    // globe
    U"\U0001F5FA\uFE0F",  // world map
    U"\U0001F9ED",    // compass
    U"\U0001F697",    // car
    U"\U0001F68C",    // bus
    U"\U0001F695",    // taxi
    U"\U0001F681",    // helicopter
    U"\U0001F3E8",    // hotel
    U"\U0001F3E2",    // office building
    U"\U0001F3E6",    // bank
    U"\U0001F9F3",    // luggage
    U"\u2615",        // hot beverage
    U"\U0001F3AF",    // target
    U"\U0001F3C6",    // trophy
    U"\u2B50",        // star
    U"\U0001F514",    // bell
    U"\U0001F4E3",    // megaphone
    U"\U0001F4B0",    // money bag
    U"\U0001F4D2",    // ledger
    U"\U0001F4F0",    // newspaper
    U"\U0001F3A4",    // microphone
    U"\U0001F4F7",    // camera
};

// The glyph rendered large and cropped to its visible pixels.
QImage BigGlyph(int index) {
    static QHash<int, QImage> cache;
    auto it = cache.find(index);
    if (it != cache.end()) return *it;
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPixelSize(109);  // the font's own bitmap size: no resampling here
    QImage big(200, 200, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setFont(font);
        p.drawText(big.rect(), Qt::AlignCenter, QString::fromUcs4(kEmoji[index]));
    }
    QRect box;
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            if (qAlpha(big.pixel(x, y)) > 16) box |= QRect(x, y, 1, 1);
    if (box.isEmpty()) qFatal("emoji %d did not render: is the Noto Color Emoji font installed?", index);
    return *cache.insert(index, big.copy(box));
}

// Draws icon `index` fitted into a 28 x 28 square centred in the 32 x 30
// area at `origin`, resampled once to the device size.
void DrawIcon(QPainter& p, int index, QPointF origin) {
    const qreal scale = p.transform().m11();
    const QImage glyph = BigGlyph(index);
    const int side = qRound(28 * scale);
    const QSize fitted = glyph.size().scaled(side, side, Qt::KeepAspectRatio);
    const QImage small = glyph.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QSizeF logical(fitted.width() / scale, fitted.height() / scale);
    const QPointF at(origin.x() + qRound((32 - logical.width()) / 2 * scale) / scale,
                     origin.y() + qRound((30 - logical.height()) / 2 * scale) / scale);
    p.save();
    p.resetTransform();
    p.drawImage(QPointF(at.x() * scale, at.y() * scale), small);
    p.restore();
}

}  // namespace

void PaintQuickViewPicture(QPainter& p, int index, QPointF o) {
    p.save();
    p.translate(o);
    switch (index) {
    case 0:  // QuickAdd
        CalendarPage(p, QRectF(3, 2, 22, 22));
        Bolt(p, QRectF(8, 9, 12, 15));
        PlusBadge(p, QRectF(19, 17, 11, 11));
        break;
    case 1:  // Help
        RoundLetter(p, QRectF(3, 1, 26, 26), ink::kBlue, QStringLiteral("?"));
        break;
    case 2:  // Exit
        Door(p, QRectF(4, 2, 16, 26));
        SideArrow(p, QRectF(14, 9, 17, 12), true, ink::kGreen);
        break;
    case 3:  // Export Meeting
        CalendarPage(p, QRectF(2, 2, 20, 24));
        SideArrow(p, QRectF(12, 12, 19, 12), true, ink::kBlueLight);
        break;
    }
    p.restore();
}

void AddIconPictures(std::vector<Picture>& out) {
    // The icon sits in the top 30 rows of its 45-row cell: the lists draw
    // the cell a third of a row down (or at the row top in the report) and
    // the rows below cover the lower part.
    out.push_back({141, QSize(72 * 32, 45), Finish::Keyed, [](QPainter& p) {
                       for (int i = 0; i < 72; ++i) DrawIcon(p, i, QPointF(32 * i, 0));
                   }});
    out.push_back({157, QSize(76 * 32, 30), Finish::Keyed, [](QPainter& p) {
                       for (int i = 0; i < 4; ++i) PaintQuickViewPicture(p, i, QPointF(32 * i, 0));
                       for (int i = 0; i < 72; ++i) DrawIcon(p, i, QPointF(32 * (4 + i), 0));
                   }});
}

}  // namespace resgen
