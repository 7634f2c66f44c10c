#pragma once
// The todo list's column header: each column shows whether the list is
// sorted by it (down or up arrow) or not (its emblem); a press on a column
// asks the owner to sort. The press never resizes a column.
#include <QHeaderView>

#include "controls/imagelist.h"
#include "editor/todosort.h"

class QStandardItemModel;

namespace krx {

class CSortHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CSortHeaderCtrl(QWidget* parent = nullptr);

    const SortHeaderImages& images() const { return images_; }
    // What a press on `column` does: new images, then the sort request.
    void Click(int column);

signals:
    void sortRequested(int code);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applyImages();

    QStandardItemModel* model_;
    ImageList strip_;
    SortHeaderImages images_ = kSortHeaderStart;
};

}  // namespace krx
