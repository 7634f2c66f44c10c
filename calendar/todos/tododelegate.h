#pragma once
// Draws the done and priority cells of the todos list with the todo page's
// pictures, and changes them with a click: the done box flips, the priority
// goes High, Medium, Low, High, as on the todo page.
#include <QStyledItemDelegate>

#include "controls/imagelist.h"

namespace krx {

class CTodoDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CTodoDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the picture of a cell is drawn, and so where a click counts.
    static QRect PictureRect(const QRect& cell);

private:
    ImageList images_;
};

}  // namespace krx
