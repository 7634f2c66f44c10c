/*
 * Turns a laid-out document into bands that should stay whole, then places page cuts between them.
 * PageBandsOf walks the text blocks in order and merges those that belong together; PageCutter
 * takes the bands in that order and keeps only the start of the current page and the pages already
 * cut. Each slice begins where the one before ended, so the column is covered without gaps.
 */
#include "document/pagecuts.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <utility>

namespace krx {

std::vector<PageBand> PageBandsOf(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    std::vector<PageBand> bands;
    const void* lastTable = nullptr;
    int lastRow = -1;
    bool joinNext = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        // Blocks without height make no band and leave the joining state as it was.
        if (rect.height() <= 0) continue;
        const QTextCursor at(block);
        const QTextTable* table = at.currentTable();
        const int row = table ? table->cellAt(at).row() : -1;
        const bool sameRow = table && table == lastTable && row == lastRow;
        if (bands.empty() || !(sameRow || joinNext)) {
            bands.push_back({rect.top(), rect.bottom(), {}, table && row >= table->format().headerRowCount()});
        } else {
            bands.back().top = std::min(bands.back().top, rect.top());
            bands.back().bottom = std::max(bands.back().bottom, rect.bottom());
        }
        if (const QTextLayout* lines = block.layout())
            for (int i = 0; i < lines->lineCount(); ++i)
                bands.back().lineTops.push_back(rect.top() + lines->lineAt(i).y() - lines->lineAt(0).y());
        lastTable = table;
        lastRow = row;
        joinNext = table ? row < table->format().headerRowCount() : block.blockFormat().headingLevel() > 0;
    }
    // Cells of a row lie side by side, so their line tops were gathered out of order; add()
    // searches them from the end.
    for (PageBand& b : bands) std::sort(b.lineTops.begin(), b.lineTops.end());
    return bands;
}

void PageCutter::cut(qreal at) {
    pages_.push_back({start_, at});
    start_ = at;
}

void PageCutter::add(const PageBand& band) {
    while (band.bottom - start_ > room()) {
        // With pages of 100, a band from 80 to 130 is cut at 80 and then fits. The half unit keeps
        // a band already at the page's start from being cut there again, which would never end.
        if (band.top > start_ + 0.5) {
            cut(band.top);
            continue;
        }
        qreal at = start_ + room();  // not even one line fits: cut inside it
        for (auto line = band.lineTops.rbegin(); line != band.lineTops.rend(); ++line) {
            if (*line > start_ + 0.5 && *line - start_ <= room()) {
                at = *line;
                break;
            }
        }
        cut(at);
    }
}

std::vector<PageSlice> PageCutter::finish(qreal columnHeight) {
    pages_.push_back({start_, std::max(columnHeight, start_)});
    return std::move(pages_);
}

std::vector<PageSlice> CutPages(const std::vector<PageBand>& bands, qreal columnHeight, qreal firstHeight,
                                qreal nextHeight) {
    PageCutter cutter(firstHeight, nextHeight);
    for (const PageBand& band : bands) cutter.add(band);
    return cutter.finish(columnHeight);
}

}  // namespace krx
