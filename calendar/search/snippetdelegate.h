#pragma once
// Paints the found column of the search results: the fields the words
// matched in, then the snippet with the matched words in bold on a marker
// colour, cut with an ellipsis where the column ends.
#include <QStyledItemDelegate>

namespace krx {

class CSnippetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace krx
