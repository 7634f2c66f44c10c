/*
 * Paints the found column piece by piece and leaves the other columns to the base delegate. The
 * style first draws the item without text, then the label, the snippet's runs and the other
 * matched fields follow from left to right, each piece starting at the x the one before returned.
 * The label and the snippet stop short of the room kept for the other fields, which may run on to
 * the cell's right edge.
 */
#include "calendar/search/snippetdelegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

#include "calendar/search/searchresultsmodel.h"
#include "calendar/search/snippettext.h"

namespace krx {
namespace {

// Draws `text` at x in `font`, no further than `right`; returns the x after it.
int DrawPiece(QPainter* painter, const QRect& cell, int x, const QString& text, const QFont& font, int right,
              const QColor* marker) {
    // At or past the limit nothing is drawn and x comes back unchanged, so callers can go on with
    // the remaining pieces without checking for room.
    if (x >= right || text.isEmpty()) return x;
    const QFontMetrics metrics(font);
    QString shown = text;
    // With x 40, right 100 and a text 90 wide, the end would be 130, so the text is elided to the
    // 60 pixels left.
    if (x + metrics.horizontalAdvance(text) > right) shown = metrics.elidedText(text, Qt::ElideRight, right - x);
    const int width = metrics.horizontalAdvance(shown);
    const QRect box(x, cell.top(), width, cell.height());
    if (marker) painter->fillRect(box.adjusted(0, 2, 0, -2), *marker);
    painter->setFont(font);
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    // A shortened string returns the limit, not its own end, so that no later piece with this
    // limit is squeezed in after the ellipsis.
    return shown.size() < text.size() ? right : x + width;
}

// The last few words of the text before a match, after an ellipsis.
QString LeadIn(const QString& text) {
    constexpr int kKeep = 16;
    if (text.size() <= kKeep) return text;
    // "Notes from the quarterly budget " has 32 characters: the cut falls at 16, inside
    // "quarterly", the next blank is at 24, and "…budget " remains. When the one blank found is
    // the last character, the cut stays inside the word, since nothing would be left after it.
    qsizetype from = text.size() - kKeep;
    const qsizetype blank = text.indexOf(QLatin1Char(' '), from);
    if (blank >= 0 && blank + 1 < text.size()) from = blank + 1;
    return QStringLiteral("\u2026") + text.mid(from);
}

}  // namespace

void CSnippetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.column() != CSearchResultsModel::FoundColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // The row number is used on the model directly, so an index of a model of another class ends
    // here, with the background drawn.
    const auto* model = qobject_cast<const CSearchResultsModel*>(index.model());
    if (!model) return;
    const search::Hit& hit = model->hit(index.row());
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor dim = text;
    dim.setAlphaF(0.65f);
    // The fixed yellow would hide the selection, so a selected row takes a lighter shade of its
    // own highlight.
    const QColor marker = selected ? option.palette.color(QPalette::Highlight).lighter(140) : QColor(255, 226, 110);

    painter->save();
    const QRect cell = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    painter->setClipRect(cell);
    const int right = cell.right() - 2;
    QFont plain = option.font, bold = option.font;
    bold.setBold(true);
    // The other fields go at the end, so the snippet gets the room first.
    const QString others = OtherFieldsText(hit);
    const QString also = others.isEmpty() ? QString() : QStringLiteral("  (also %1)").arg(others);
    // In a cell 300 wide, a text of 140 has 100 kept for it; one of 60 has just its 60.
    const int alsoWidth = std::min(QFontMetrics(plain).horizontalAdvance(also), cell.width() / 3);
    painter->setPen(dim);
    int x = DrawPiece(painter, cell, cell.left() + 2, SnippetLabel(hit) + QStringLiteral(": "), plain,
                      right - alsoWidth, nullptr);
    const int field = SnippetField(hit);
    // The field number is also the place in the snippets; -1 must not reach the cast, which would
    // make it a huge index.
    if (field >= 0) {
        std::vector<SnippetRun> runs = SnippetRuns(hit.snippets[static_cast<std::size_t>(field)]);
        int width = 0;
        // Bold is usually wider than plain, so each run is measured in the font it is drawn in.
        for (const SnippetRun& run : runs) width += QFontMetrics(run.marked ? bold : plain).horizontalAdvance(run.text);
        // Too long for the room: the text before the first match is
        // shortened, so that the matched words are what shows.
        if (x + width > right - alsoWidth && runs.size() > 1 && !runs[0].marked)
            runs[0].text = LeadIn(runs[0].text);
        for (const SnippetRun& run : runs) {
            painter->setPen(run.marked && !selected ? QColor(Qt::black) : text);
            x = DrawPiece(painter, cell, x, run.text, run.marked ? bold : plain, right - alsoWidth,
                          run.marked ? &marker : nullptr);
        }
    }
    painter->setPen(dim);
    // Starts where the snippet ended, so a short snippet leaves it more than the width kept for
    // it.
    DrawPiece(painter, cell, x, also, plain, right, nullptr);
    painter->restore();
}

}  // namespace krx
