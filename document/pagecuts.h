#pragma once
// Cutting a laid-out rich-text column into pages between its entries: a
// paragraph, a list item or a table row is never split unless it is taller
// than a page, and a heading stays with what follows it.
#include <QtGlobal>

#include <vector>

class QTextDocument;

namespace krx {

// A stretch of the column that belongs on one page, with the places where
// it may still be cut when it does not fit on any.
struct PageBand {
    qreal top = 0, bottom = 0;
    std::vector<qreal> lineTops;
};

struct PageSlice {
    qreal top, bottom;
};

// One band per paragraph, list item or table row (the blocks of a row's
// cells together); a heading and a table's header row join the band after
// them, so that neither stands alone at the foot of a page. Lays the
// document out if it is not yet.
std::vector<PageBand> PageBandsOf(QTextDocument& document);

// The column cut into pages of `firstHeight` and then `nextHeight`, each cut
// before a band that would not fit; a band taller than a page is cut at its
// last line that fits, or at the page's end when not even one line does.
std::vector<PageSlice> CutPages(const std::vector<PageBand>& bands, qreal columnHeight, qreal firstHeight,
                                qreal nextHeight);

}  // namespace krx
