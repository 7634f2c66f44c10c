#pragma once
// Which todos the list shows: the open ones (at first) or all, narrowed to
// those whose text holds the filter's words. Sorting is the model's own: a
// sort asked of the filter goes on to it, and the filter keeps its order.
#include <QSortFilterProxyModel>

namespace krx {

class CTodoModel;

class CTodoFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit CTodoFilter(CTodoModel* model, QObject* parent = nullptr);

    bool showAll() const { return showAll_; }
    void setShowAll(bool all);
    // Case-insensitive; blank shows every todo. The row that says a file is
    // damaged is always shown.
    void setText(const QString& text);
    const QString& text() const { return text_; }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    CTodoModel* model_;
    bool showAll_ = false;
    QString text_;
};

}  // namespace krx
