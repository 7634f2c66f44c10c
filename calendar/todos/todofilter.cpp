#include "calendar/todos/todofilter.h"

#include "calendar/todos/todomodel.h"

namespace krx {

CTodoFilter::CTodoFilter(CTodoModel* model, QObject* parent) : QSortFilterProxyModel(parent), model_(model) {
    setSourceModel(model);
    // A changed todo is checked again (a todo marked done leaves the open list).
    setDynamicSortFilter(true);
}

void CTodoFilter::setShowAll(bool all) {
    if (all == showAll_) return;
    showAll_ = all;
    invalidateRowsFilter();
}

void CTodoFilter::setText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed == text_) return;
    text_ = trimmed;
    invalidateRowsFilter();
}

// The base class is not called, so the proxy gets no sort column of its own and follows the
// source's row order.
void CTodoFilter::sort(int column, Qt::SortOrder order) { model_->sort(column, order); }

bool CTodoFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // A negative index is the damaged-file row, let through before the other tests so that neither
    // can hide it.
    if (model_->todoIndexAt(sourceRow) < 0) return true;
    if (!showAll_ && !model_->isOpenRow(sourceRow)) return false;
    return text_.isEmpty() || model_->textAt(sourceRow).contains(text_, Qt::CaseInsensitive);
}

}  // namespace krx
