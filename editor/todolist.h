#pragma once
// The todos of a meeting in three columns (priority, done, text) under a
// sort header. A press on a priority cell cycles it, on a done cell flips
// it; neither re-sorts.
#include <vector>

#include "controls/imagelist.h"
#include "editor/itemlistview.h"
#include "storage/itemfiles.h"

namespace krx {

class CSortHeaderCtrl;

class CTodoListCtrl : public CItemListView {
    Q_OBJECT
public:
    explicit CTodoListCtrl(QWidget* parent = nullptr);

    CSortHeaderCtrl* header() const { return header_; }
    int rowCount() const override { return static_cast<int>(items_.size()); }
    QString accessibleItemName(int index) const override;
    QString accessibleName() const override { return QStringLiteral("Todos"); }
    const std::vector<TodoItem>& items() const { return items_; }
    void setItems(std::vector<TodoItem> items);
    void append(TodoItem item);
    void replace(int row, TodoItem item);
    void remove(int row);
    // Moves the current row by `step` (-1 up, +1 down); false at an end.
    bool move(int step);
    // Orders the rows by `code`; the current row follows its todo.
    void sort(int code);
    // What a press at `x` (viewport coordinates) on `row` does to the todo.
    void ClickCell(int row, int x);

signals:
    void cellChanged();

protected:
    void paintRow(QPainter& painter, const QRect& rect, int row, bool current) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CSortHeaderCtrl* header_;
    ImageList images_;
    std::vector<TodoItem> items_;
};

}  // namespace krx
