#include "calendar/todos/tododelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "calendar/todos/todomodel.h"
#include "res/bitmapids.h"

namespace krx {

namespace {
constexpr int kPicture = 16;
// The todo page's strip: the three priorities, then done and open.
constexpr int kDoneImage = 3;
constexpr int kOpenImage = 4;

bool IsPictureColumn(const QModelIndex& index) {
    return index.column() == CTodoModel::DoneColumn || index.column() == CTodoModel::PriorityColumn;
}

// High, Medium, Low, High, ...; a number out of range starts again at High.
int NextPriorityAfter(int priority) { return priority < High || priority >= Low ? High : priority + 1; }
}  // namespace

CTodoDelegate::CTodoDelegate(QObject* parent)
    : QStyledItemDelegate(parent), images_(LoadImageList(bmp::kTodoPictures, kPicture)) {}

// Centres the picture: a cell 40 wide and 20 high at 0, 0 gives left 12 and top 2. In a smaller
// cell the offsets turn negative and the picture sticks out.
QRect CTodoDelegate::PictureRect(const QRect& cell) {
    return {cell.left() + (cell.width() - kPicture) / 2, cell.top() + (cell.height() - kPicture) / 2, kPicture,
            kPicture};
}

void CTodoDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);  // background, selection, focus and any text
    if (!IsPictureColumn(index)) return;
    const QVariant value =
        index.data(index.column() == CTodoModel::DoneColumn ? CTodoModel::DoneRole : CTodoModel::PriorityRole);
    if (!value.isValid()) return;  // the row that says a file is damaged
    // A priority is its own image number because the strip starts with the priorities; done and
    // open have their places after them.
    const int image = index.column() == CTodoModel::DoneColumn ? (value.toInt() != 0 ? kDoneImage : kOpenImage)
                                                                : value.toInt();
    images_.draw(*painter, image, PictureRect(option.rect).topLeft());
}

QSize CTodoDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    // The picture with some air around it needs at least 24 by 20 pixels, even where the text is
    // smaller or empty.
    return {std::max(text.width(), kPicture + 8), std::max(text.height(), kPicture + 4)};
}

bool CTodoDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    // Returning false leaves the event to the view, so presses and clicks beside the picture still
    // select the row.
    if (event->type() != QEvent::MouseButtonRelease || !IsPictureColumn(index)) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !PictureRect(option.rect).contains(mouse->position().toPoint()))
        return false;
    if (index.column() == CTodoModel::DoneColumn) {
        const QVariant done = index.data(CTodoModel::DoneRole);
        if (!done.isValid()) return false;
        // The result is the model's: false when it refused the write, as it does for a damaged
        // file.
        return model->setData(index, done.toInt() != 0 ? 0 : 1, CTodoModel::DoneRole);
    }
    const QVariant priority = index.data(CTodoModel::PriorityRole);
    if (!priority.isValid()) return false;
    return model->setData(index, NextPriorityAfter(priority.toInt()), CTodoModel::PriorityRole);
}

}  // namespace krx
