#pragma once
// The agenda of a meeting: timed entries, always in order of time of day.
#include <vector>

#include "controls/imagelist.h"
#include "editor/itemlistview.h"
#include "storage/itemfiles.h"

namespace krx {

// Orders entries by hour, then minute; the date, the seconds and the text
// play no part, and entries at the same minute keep their order.
// Returns where each entry went: result[old index] = new index.
std::vector<int> SortAgendaByTime(std::vector<AgendaItem>& items);

class CAgendaListCtrl : public CItemListView {
    Q_OBJECT
public:
    explicit CAgendaListCtrl(QWidget* parent = nullptr);

    int rowCount() const override { return static_cast<int>(items_.size()); }
    QString accessibleItemName(int index) const override;
    QString accessibleName() const override { return QStringLiteral("Agenda"); }
    const std::vector<AgendaItem>& items() const { return items_; }
    void setItems(std::vector<AgendaItem> items);
    void append(AgendaItem item);
    void replace(int row, AgendaItem item);
    void remove(int row);
    // Sorts by time of day; the current row follows its entry.
    void sort();

protected:
    void paintRow(QPainter& painter, const QRect& rect, int row, bool current) override;

private:
    ImageList images_;
    std::vector<AgendaItem> items_;
};

}  // namespace krx
