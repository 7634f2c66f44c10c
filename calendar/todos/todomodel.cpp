#include "calendar/todos/todomodel.h"

#include <QCollator>
#include <QColor>
#include <QIcon>
#include <algorithm>
#include <unordered_map>

#include "controls/text.h"
#include "document/datetext.h"
#include "res/bitmapids.h"
#include "storage/meetingstore.h"

namespace krx {

QString TodoLineText(const std::string& stored) {
    QString text = DisplayText(stored);
    // The pair goes first: "a\r\nb" becomes "a b", while replacing the single characters first
    // would leave two spaces.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

namespace {
// The header pictures of a column: down arrow (ascending), up arrow, and the
// emblem shown while the list is sorted by another column; the strip holds
// them for priority, done and text, and the meeting and date columns take
// the text's arrows without an emblem.
struct HeaderImages {
    // Numbers within the strip; an emblem of -1 means no picture.
    int down, up, emblem;
};
HeaderImages HeaderImagesOf(int column) {
    switch (column) {
    case CTodoModel::DoneColumn: return {3, 4, 5};
    case CTodoModel::PriorityColumn: return {0, 1, 2};
    case CTodoModel::TextColumn: return {6, 7, 8};
    default: return {6, 7, -1};
    }
}

// Case counts, so "budget" and "Budget" do not compare as equal.
QCollator TextCollator() {
    QCollator c;  // the system locale
    c.setCaseSensitivity(Qt::CaseSensitive);
    return c;
}
}  // namespace

// Nothing is read from the store here; the list stays empty until the first Rebuild.
CTodoModel::CTodoModel(const MeetingStore& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store), arrows_(LoadImageList(bmp::kSortHeader, 16)) {}

// Adds the meeting's rows at the end and tells no view, so the caller must wrap it in a reset or
// an insert. The rows keep the address of `meeting`, which therefore has to be the cache's own
// entry and not a copy.
void CTodoModel::appendRows(MeetingTodos& meeting) {
    const int count = static_cast<int>(meeting.todos.size());
    for (int i = 0; i < count; ++i) rows_.push_back(Row{&meeting, i});
    if (meeting.damaged) rows_.push_back(Row{&meeting, -1});
}

void CTodoModel::Rebuild() {
    // The reset starts before the cache is touched, since refilling or erasing entries leaves the
    // old rows pointing at nothing.
    beginResetModel();
    rows_.clear();
    if (!cache_.filled() || cache_.wholeStale()) {
        cache_.Fill(store_);
        // Fill has replaced the entries, so the pointers in order_ are dead and must be collected
        // again.
        orderStale_ = true;
    } else {
        for (const std::string& id : cache_.TakePending()) {
            if (std::optional<MeetingTodos> now = TodoCache::Read(store_, id)) cache_.Put(std::move(*now));
            else cache_.Erase(id);
            orderStale_ = true;
        }
    }
    // The order at rest: by the meeting's date, then its id, then the file.
    if (orderStale_) {
        // The order is kept between rebuilds, so a rebuild with no change in the cache skips this
        // sort.
        order_.clear();
        order_.reserve(cache_.meetings().size());
        for (auto& [id, m] : cache_.meetings()) order_.push_back(&m);
        std::sort(order_.begin(), order_.end(), [](const MeetingTodos* a, const MeetingTodos* b) {
            // The cache is an unordered map, so without the id two meetings at the same time could
            // swap places from one rebuild to the next.
            const int byDate = a->date.compare(b->date);
            return byDate != 0 ? byDate < 0 : a->id < b->id;
        });
        orderStale_ = false;
    }
    std::size_t rowTotal = 0;
    for (const MeetingTodos* m : order_) rowTotal += m->rowCount();
    rows_.reserve(rowTotal);
    for (MeetingTodos* m : order_) appendRows(*m);
    // The order at rest is already the one by ascending date.
    if (!(sortColumn_ == DateColumn && sortOrder_ == Qt::AscendingOrder)) sortRows();
    endResetModel();
}

// Brings the list up to date without a reset, so selection and scroll position can survive. Before
// the first Rebuild there are no rows to patch, and after a reload patching gives way to a full
// Rebuild.
void CTodoModel::ApplyChanges() {
    if (!cache_.filled()) return;
    if (cache_.wholeStale()) {
        Rebuild();
        return;
    }
    for (const std::string& id : cache_.TakePending()) applyOne(id);
}

// Handles one marked meeting in one of three ways: its rows are refreshed in place, removed, or
// removed and added again at the end. The list is not sorted again here, so a changed row keeps
// its place and new rows stay last until the next sort or Rebuild.
void CTodoModel::applyOne(const std::string& id) {
    orderStale_ = true;  // its date may have changed, or it came or went
    MeetingTodos* held = cache_.find(id);
    std::optional<MeetingTodos> now = TodoCache::Read(store_, id);
    // Where the meeting's rows are now: one pass over the list.
    std::vector<int> at;
    if (held)
        for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
            if (rows_[static_cast<std::size_t>(r)].meeting == held) at.push_back(r);
    if (held && now && now->rowCount() == held->rowCount() && now->damaged == held->damaged) {
        *held = std::move(*now);
        for (int r : at) emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
        return;
    }
    // From the bottom, so that the rows above keep their numbers.
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
        // A sort by text can scatter a meeting's rows, so they go one at a time. For rows 2, 5 and
        // 9, removing 9 first leaves 2 and 5 valid.
        beginRemoveRows({}, *it, *it);
        rows_.erase(rows_.begin() + *it);
        endRemoveRows();
    }
    if (!now) {
        // Erased after its rows are gone, since they point at it. order_ still holds the pointer,
        // but orderStale_ makes Rebuild collect it anew before using it.
        cache_.Erase(id);
        return;
    }
    MeetingTodos& meeting = cache_.Put(std::move(*now));
    const int first = static_cast<int>(rows_.size());
    const int count = static_cast<int>(meeting.rowCount());
    if (count == 0) return;
    // With 10 rows in the list and 3 new ones, the range is 10 to 12.
    beginInsertRows({}, first, first + count - 1);
    appendRows(meeting);
    endInsertRows();
}

const TodoItem* CTodoModel::todoOf(const Row& row) const {
    if (row.index < 0 || static_cast<std::size_t>(row.index) >= row.meeting->todos.size()) return nullptr;
    return &row.meeting->todos[static_cast<std::size_t>(row.index)];
}

const MeetingTodos* CTodoModel::meetingAt(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    return rows_[static_cast<std::size_t>(row)].meeting;
}

// -1 means the damaged-file row as well as a row outside the list.
int CTodoModel::todoIndexAt(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    return rows_[static_cast<std::size_t>(row)].index;
}

bool CTodoModel::isOpenRow(int row) const {
    if (row < 0 || row >= rowCount()) return false;
    const TodoItem* todo = todoOf(rows_[static_cast<std::size_t>(row)]);
    // The damaged-file row counts as open.
    return !todo || todo->done == 0;
}

QString CTodoModel::textAt(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (const TodoItem* todo = todoOf(r)) return TodoLineText(todo->text);
    return QStringLiteral("The todo file of this meeting is damaged: %1")
        .arg(QString::fromUtf8(r.meeting->error.data(), static_cast<qsizetype>(r.meeting->error.size())));
}

int CTodoModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so any valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CTodoModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CTodoModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    const TodoItem* todo = todoOf(r);
    switch (role) {
    // The damaged-file row answers with an invalid value here and for DoneRole, which is how the
    // delegate knows to draw no picture.
    case PriorityRole: return todo ? QVariant(todo->priority) : QVariant();
    case DoneRole: return todo ? QVariant(todo->done) : QVariant();
    case DamagedRole: return todo == nullptr;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case DoneColumn:
            // The delegate draws a picture in this cell, so the display text stays empty and the
            // word goes to accessibility alone.
            if (role == Qt::DisplayRole || !todo) return {};
            return todo->done != 0 ? QStringLiteral("Done") : QStringLiteral("Open");
        case PriorityColumn: {
            if (role == Qt::DisplayRole || !todo) return {};
            static const char* const names[] = {"High", "Medium", "Low"};
            // A stored priority outside the three names is read out as its number, which also
            // keeps it from indexing past the array.
            return todo->priority >= High && todo->priority <= Low ? QString::fromLatin1(names[todo->priority])
                                                                   : QString::number(todo->priority);
        }
        case TextColumn: return textAt(index.row());
        case MeetingColumn: return TodoLineText(r.meeting->title);
        case DateColumn:
            if (!r.meeting->date.isValid()) return QString();
            return ShortDateText(r.meeting->date) + QLatin1Char(' ') + ShortTimeText(r.meeting->date);
        default: return {};
        }
    case Qt::ForegroundRole:
        // The row that says a file is damaged stands out from the todos.
        return todo ? QVariant() : QVariant(QColor(160, 0, 0));
    case Qt::ToolTipRole:
        return index.column() == TextColumn ? QVariant(textAt(index.row())) : QVariant();
    default: return {};
    }
}

QVariant CTodoModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) {
        static const char* const titles[ColumnCount] = {"Done", "Priority", "Todo", "Meeting", "Date"};
        return QString::fromLatin1(titles[section]);
    }
    if (role == Qt::DecorationRole) {
        const HeaderImages images = HeaderImagesOf(section);
        int image = images.emblem;
        // The column sorted by shows an arrow in place of its emblem. Meeting and date have emblem
        // -1 and so show no picture while another column is sorted by.
        if (section == sortColumn_) image = sortOrder_ == Qt::AscendingOrder ? images.down : images.up;
        if (image < 0) return {};
        return QIcon(arrows_.image(image));
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags CTodoModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Not marked editable, so no text editor opens; clicks reach setData through the delegate.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool CTodoModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount() || (role != DoneRole && role != PriorityRole)) return false;
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    const TodoItem* todo = todoOf(r);
    // A damaged file is never written: what follows its break would be lost.
    if (!todo || r.meeting->damaged || !write_) return false;
    // Both fields are passed to write_, so the one not being changed starts from its present
    // value.
    std::int32_t priority = todo->priority;
    std::int32_t done = todo->done;
    if (role == DoneRole) done = value.toInt() != 0 ? 1 : 0;
    else priority = std::clamp(value.toInt(), int(High), int(Low));
    // An equal value ends here and costs no file write. Priorities are clamped first, so a number
    // above Low counts as Low in this test.
    if (priority == todo->priority && done == todo->done) return false;
    if (!write_(*r.meeting, static_cast<std::size_t>(r.index), priority, done)) return false;
    // The store's notice marked the meeting; show the write now, not a turn later.
    ApplyChanges();
    return true;
}

// Sorts the rows in two steps: back to the order at rest, then stably by the chosen column. Views
// keep their selection because their persistent indexes are moved along with the rows between the
// two layout signals.
void CTodoModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= ColumnCount) return;
    sortColumn_ = column;
    sortOrder_ = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<Row> held;
    held.reserve(static_cast<std::size_t>(before.size()));
    // A persistent index knows just its row number, so the row's content is copied before the sort
    // moves it.
    for (const QModelIndex& i : before) held.push_back(rows_[static_cast<std::size_t>(i.row())]);
    // From the order at rest, so that equal keys keep it.
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        const int byDate = a.meeting->date.compare(b.meeting->date);
        if (byDate != 0) return byDate < 0;
        if (a.meeting != b.meeting) return a.meeting->id < b.meeting->id;
        return static_cast<unsigned>(a.index) < static_cast<unsigned>(b.index);  // the damaged row last
    });
    if (!(column == DateColumn && order == Qt::AscendingOrder)) sortRows();
    if (!before.isEmpty()) {
        std::unordered_map<const MeetingTodos*, std::vector<std::pair<int, int>>> where;  // meeting -> (index, row)
        // Makes an empty list for each meeting that has a persistent index, so the pass below can
        // skip the rows of all others.
        for (const Row& h : held) where[h.meeting];
        for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
            auto it = where.find(rows_[static_cast<std::size_t>(r)].meeting);
            if (it != where.end()) it->second.emplace_back(rows_[static_cast<std::size_t>(r)].index, r);
        }
        QModelIndexList after;
        for (int k = 0; k < before.size(); ++k) {
            int row = -1;
            for (const auto& [todo, r] : where[held[static_cast<std::size_t>(k)].meeting])
                if (todo == held[static_cast<std::size_t>(k)].index) row = r;
            after.push_back(row < 0 ? QModelIndex() : index(row, before[k].column()));
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The arrow moves to another column or turns round, and a layout change does not make the
    // header ask for its pictures again.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// Orders rows_ by the current column and expects them in the order at rest: the sorts are stable,
// so rows with equal keys stay by date, meeting and place in the file. It sends no signals;
// Rebuild and sort do that around it.
void CTodoModel::sortRows() {
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    // Sorted by a todo's own field, the row that says a file is damaged (it
    // has none) goes first; by meeting or date it stays with its meeting.
    const bool byTodo = sortColumn_ != MeetingColumn && sortColumn_ != DateColumn;
    auto damagedFirst = [](const Row& a, const Row& b) { return (a.index < 0) > (b.index < 0); };
    auto byKey = [&](auto key) {
        std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
            // Decided before the direction is looked at, so damaged rows lead in descending order
            // too.
            if ((a.index < 0) != (b.index < 0)) return damagedFirst(a, b);
            const auto ka = key(a), kb = key(b);
            // Descending swaps the operands and does not negate the result: equal keys must give
            // false both ways, or the comparison is no valid ordering and ties lose their order.
            return ascending ? ka < kb : kb < ka;
        });
    };
    switch (sortColumn_) {
    case DoneColumn: byKey([this](const Row& r) { return todoOf(r) ? todoOf(r)->done != 0 : false; }); break;
    case PriorityColumn: byKey([this](const Row& r) { return todoOf(r) ? todoOf(r)->priority : -1; }); break;
    case DateColumn:
        std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
            const int c = a.meeting->date.compare(b.meeting->date);
            // A meeting's rows share one date, so they compare as equal and stay together in file
            // order, even descending.
            return ascending ? c < 0 : c > 0;
        });
        break;
    case TextColumn:
    case MeetingColumn: {
        // Through the locale, each text's collation key made once.
        const QCollator collator = TextCollator();
        std::vector<std::pair<QCollatorSortKey, Row>> keyed;
        keyed.reserve(rows_.size());
        std::unordered_map<const MeetingTodos*, QCollatorSortKey> titles;
        for (const Row& r : rows_) {
            if (sortColumn_ == TextColumn) {
                keyed.emplace_back(collator.sortKey(todoOf(r) ? TodoLineText(todoOf(r)->text) : QString()), r);
                continue;
            }
            auto it = titles.find(r.meeting);
            if (it == titles.end()) it = titles.emplace(r.meeting, collator.sortKey(TodoLineText(r.meeting->title))).first;
            keyed.emplace_back(it->second, r);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            // By meeting this is skipped: the rows of one meeting have equal keys, so its damaged
            // row stays last among them.
            if (byTodo && (a.second.index < 0) != (b.second.index < 0)) return damagedFirst(a.second, b.second);
            const int c = a.first.compare(b.first);
            return ascending ? c < 0 : c > 0;
        });
        // The sort ran on the keyed copies; the rows are written back in their new order.
        for (std::size_t i = 0; i < keyed.size(); ++i) rows_[i] = keyed[i].second;
        break;
    }
    default: break;
    }
}

}  // namespace krx
