#include "editor/sortheader.h"

#include <QMouseEvent>
#include <QStandardItemModel>

#include "res/bitmapids.h"

namespace krx {

CSortHeaderCtrl::CSortHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent),
      model_(new QStandardItemModel(0, 3, this)),
      strip_(LoadImageList(bmp::kSortHeader, 16)) {
    setModel(model_);
    const char* texts[] = {" ", " ", "Todo"};
    for (int c = 0; c < 3; ++c) {
        model_->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(texts[c]));
        model_->setHeaderData(c, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
        resizeSection(c, kTodoColumnWidths[static_cast<std::size_t>(c)]);
    }
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsMovable(false);
    setSectionsClickable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setMinimumSectionSize(16);
    applyImages();
}

void CSortHeaderCtrl::applyImages() {
    for (int c = 0; c < 3; ++c)
        model_->setHeaderData(c, Qt::Horizontal, QIcon(strip_.image(images_[static_cast<std::size_t>(c)])),
                              Qt::DecorationRole);
}

void CSortHeaderCtrl::Click(int column) {
    const int code = SortHeaderClick(images_, column);
    if (code < 0) return;
    // The new arrows go in before the signal, so they are in place while the receiver sorts.
    applyImages();
    emit sortRequested(code);
}

void CSortHeaderCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int column = logicalIndexAt(event->position().toPoint());
        // A press beyond the last column gives -1 and sorts nothing.
        if (column >= 0) Click(column);
    }
    QHeaderView::mousePressEvent(event);
}

}  // namespace krx
