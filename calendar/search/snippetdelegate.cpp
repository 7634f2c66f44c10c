#include "calendar/search/snippetdelegate.h"

#include <QApplication>
#include <QPainter>

#include "calendar/search/searchresultsmodel.h"
#include "calendar/search/snippettext.h"

namespace krx {
namespace {

// Draws `text` at x in `font`, no further than `right`; returns the x after it.
int DrawPiece(QPainter* painter, const QRect& cell, int x, const QString& text, const QFont& font, int right,
              const QColor* marker) {
    if (x >= right || text.isEmpty()) return x;
    const QFontMetrics metrics(font);
    QString shown = text;
    if (x + metrics.horizontalAdvance(text) > right) shown = metrics.elidedText(text, Qt::ElideRight, right - x);
    const int width = metrics.horizontalAdvance(shown);
    const QRect box(x, cell.top(), width, cell.height());
    if (marker) painter->fillRect(box.adjusted(0, 2, 0, -2), *marker);
    painter->setFont(font);
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    return shown.size() < text.size() ? right : x + width;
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

    const auto* model = qobject_cast<const CSearchResultsModel*>(index.model());
    if (!model) return;
    const search::Hit& hit = model->hit(index.row());
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor dim = text;
    dim.setAlphaF(0.65f);
    const QColor marker = selected ? option.palette.color(QPalette::Highlight).lighter(140) : QColor(255, 226, 110);

    painter->save();
    const QRect cell = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    painter->setClipRect(cell);
    const int right = cell.right() - 2;
    QFont plain = option.font, bold = option.font;
    bold.setBold(true);
    painter->setPen(dim);
    int x = DrawPiece(painter, cell, cell.left() + 2, FoundInText(hit.fields) + QStringLiteral(": "), plain, right, nullptr);
    const int field = SnippetField(hit);
    if (field >= 0) {
        for (const SnippetRun& run : SnippetRuns(hit.snippets[static_cast<std::size_t>(field)])) {
            painter->setPen(run.marked && !selected ? QColor(Qt::black) : text);
            x = DrawPiece(painter, cell, x, run.text, run.marked ? bold : plain, right, run.marked ? &marker : nullptr);
        }
    }
    painter->restore();
}

}  // namespace krx
