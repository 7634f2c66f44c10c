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
    bool tableRow = false;  // a row of a table (not its head row)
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
//
// PageCutter does the same a band at a time, for a column laid out a
// stretch at a time: bands in order and in the column's coordinates, then
// finish() with the column's height.
class PageCutter {
public:
    PageCutter(qreal firstHeight, qreal nextHeight) : firstHeight_(firstHeight), nextHeight_(nextHeight) {}
    void add(const PageBand& band);
    std::vector<PageSlice> finish(qreal columnHeight);

private:
    qreal room() const { return pages_.empty() ? firstHeight_ : nextHeight_; }
    void cut(qreal at);

    qreal firstHeight_, nextHeight_;
    qreal start_ = 0;
    std::vector<PageSlice> pages_;
};
std::vector<PageSlice> CutPages(const std::vector<PageBand>& bands, qreal columnHeight, qreal firstHeight,
                                qreal nextHeight);

}  // namespace krx
