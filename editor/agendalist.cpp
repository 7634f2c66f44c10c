/*
 * Keeps a meeting's agenda entries in a vector and draws them as rows of time and text. The
 * methods that change the vector finish with rowsChanged(). Adding or replacing an entry leaves it
 * at the row where it was put, so a caller has to run sort() afterwards to restore the order by
 * time.
 */
#include "editor/agendalist.h"

#include <QPainter>
#include <algorithm>
#include <functional>

#include "document/datetext.h"
#include "controls/text.h"
#include "editor/itemlistdraw.h"
#include "editor/stablesort.h"
#include "res/bitmapids.h"

namespace krx {

std::vector<int> SortAgendaByTime(std::vector<AgendaItem>& items) {
    // An invalid time (hour and minute -1) sorts first.
    auto minuteOfDay = [](const AgendaItem& item) { return item.time.hour() * 60 + item.time.minute(); };
    // 09:30 gives the key 570; an invalid time gives -60 - 1 = -61, below midnight's 0.
    return StableSortTrackedByKey(items, minuteOfDay, std::less<int>());
}

CAgendaListCtrl::CAgendaListCtrl(QWidget* parent)
    : CItemListView(parent), images_(LoadImageList(bmp::kAgendaRow, 32)) {
    setRowHeight(ItemRowHeight(images_.cellSize().height(), font()));
}

void CAgendaListCtrl::setItems(std::vector<AgendaItem> items) {
    items_ = std::move(items);
    setCurrentRow(-1);
    rowsChanged();
}

void CAgendaListCtrl::append(AgendaItem item) {
    items_.push_back(std::move(item));
    rowsChanged();
}

void CAgendaListCtrl::replace(int row, AgendaItem item) {
    if (row < 0 || row >= rowCount()) return;
    items_[static_cast<std::size_t>(row)] = std::move(item);
    rowsChanged();
}

void CAgendaListCtrl::remove(int row) {
    if (row < 0 || row >= rowCount()) return;
    items_.erase(items_.begin() + row);
    rowsChanged();
}

void CAgendaListCtrl::sort() {
    // Read before sorting, because moved is indexed by old rows: with moved = {2, 0, 1}, current
    // row 0 becomes row 2. No selection (-1) is left alone.
    const int current = currentRow();
    const std::vector<int> moved = SortAgendaByTime(items_);
    if (current >= 0 && current < rowCount()) setCurrentRow(moved[static_cast<std::size_t>(current)]);
    rowsChanged();
}

void CAgendaListCtrl::paintRow(QPainter& p, const QRect& rect, int row, bool current) {
    const AgendaItem& item = items_[static_cast<std::size_t>(row)];
    PaintItemRow(p, rect, row, current, images_, ShortTimeText(item.time), DisplayText(item.text), kAgendaIndent);
}

}  // namespace krx
