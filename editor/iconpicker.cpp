/*
 * Builds a fixed-size dialog with one list entry per picture of the icon strip and hands back the
 * index of the chosen one. The index passed in is both the entry marked at the start and the
 * result if no entry is current at the end. OK and activating an entry lead to the same accept(),
 * which copies the index before the dialog closes.
 */
#include "editor/iconpicker.h"

#include <QListWidget>
#include <QPushButton>

#include "controls/dlu.h"
#include "controls/imagelist.h"
#include "res/bitmapids.h"

namespace krx {

CIconPickerDlg::CIconPickerDlg(int iconIndex, QWidget* parent)
    : QDialog(parent), icon_(iconIndex), list_(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Select Meeting Icon"));
    setFixedSize(DluX(282), DluY(158));
    list_->setGeometry(DluRect(13, 7, 250, 109));
    list_->setViewMode(QListView::IconMode);
    list_->setMovement(QListView::Static);
    list_->setResizeMode(QListView::Adjust);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    const ImageList icons = LoadImageList(bmp::kMeetingIcons, 32);
    list_->setIconSize(icons.cellSize());
    list_->setGridSize(icons.cellSize() + QSize(12, 8));
    for (int i = 0; i < icons.count(); ++i) {
        auto* item = new QListWidgetItem(QIcon(icons.image(i)), QString(), list_);
        // The entry carries its image index, which accept() reads back as the result.
        item->setData(Qt::UserRole, i);
    }
    // item() returns null for an index outside the list; then no entry is marked here.
    if (QListWidgetItem* marked = list_->item(iconIndex)) {
        // Marked as the current item, not selected, and scrolled into view.
        list_->setCurrentItem(marked, QItemSelectionModel::NoUpdate);
        list_->scrollToItem(marked);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(DluRect(58, 125, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(DluRect(152, 125, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CIconPickerDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemActivated, this, &CIconPickerDlg::accept);
    list_->setFocus();
}

void CIconPickerDlg::accept() {
    if (const QListWidgetItem* current = list_->currentItem()) icon_ = current->data(Qt::UserRole).toInt();
    QDialog::accept();
}

}  // namespace krx
