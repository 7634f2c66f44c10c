#pragma once
// The todos of every meeting as one table: done, priority, text, meeting and
// meeting date. Rows point into the cache, which the model keeps up to date
// from the store; it sorts itself (the filter above it only hides rows), so a
// sort costs one pass over plain keys, not a comparison through data().
#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "calendar/todos/todocache.h"
#include "controls/imagelist.h"

namespace krx {

class MeetingStore;

class CTodoModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DoneColumn, PriorityColumn, TextColumn, MeetingColumn, DateColumn, ColumnCount };
    // The raw values behind a cell, for the delegate and the filter.
    enum Role { PriorityRole = Qt::UserRole + 1, DoneRole, DamagedRole };

    // Writes a new priority and done flag of todo `index` of `meeting`;
    // false when it could not be written (the writer has told the user).
    using WriteFn = std::function<bool(const MeetingTodos& meeting, std::size_t index, std::int32_t priority,
                                       std::int32_t done)>;

    explicit CTodoModel(const MeetingStore& store, QObject* parent = nullptr);

    void setWriter(WriteFn write) { write_ = std::move(write); }
    TodoCache& cache() { return cache_; }

    // A fresh list from the cache (filled first when needed), in the order
    // of the last sort.
    void Rebuild();
    // Brings the rows of the meetings changed since into line: a meeting
    // whose rows keep their number is updated in place (its rows stay where
    // they are, also when the sort would now put them elsewhere), any other
    // loses its rows and gets new ones at the end. A reload rebuilds.
    void ApplyChanges();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // DoneRole or PriorityRole on a todo of a file that is not damaged:
    // written at once; the row follows the store's notice.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // The row's meeting and its todo's position in the file (-1: the row
    // that says the file is damaged).
    const MeetingTodos* meetingAt(int row) const;
    int todoIndexAt(int row) const;
    // Open todos and damaged-file rows; the text the filter looks at.
    bool isOpenRow(int row) const;
    QString textAt(int row) const;

private:
    struct Row {
        MeetingTodos* meeting;
        int index;  // -1: the damaged-file row
    };
    void appendRows(MeetingTodos& meeting);
    void sortRows();
    void applyOne(const std::string& id);
    const TodoItem* todoOf(const Row& row) const;

    const MeetingStore& store_;
    TodoCache cache_;
    std::vector<Row> rows_;
    // The meetings by date, then id: the order at rest, kept between
    // openings until a meeting changes.
    std::vector<MeetingTodos*> order_;
    bool orderStale_ = true;
    WriteFn write_;
    ImageList arrows_;  // the todo page's sort header pictures
    int sortColumn_ = DateColumn;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// A stored text on one line (line breaks as blanks).
QString TodoLineText(const std::string& stored);

}  // namespace krx
