#pragma once
// The rows of the search results view: one matching meeting a row, newest
// first, with its date, time, title, venue and where the words matched.
#include <QAbstractTableModel>

#include <functional>

#include "search/searchindex.h"

namespace krx {

class CSearchResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, TimeColumn, TitleColumn, VenueColumn, FoundColumn, kColumnCount };
    // The found column's snippet (UTF-8 with the marks) and the meeting id.
    enum Role { SnippetRole = Qt::UserRole + 1, MeetingIdRole };

    using QAbstractTableModel::QAbstractTableModel;

    // Fetches the snippets of hits that came without them, a block of rows
    // at a time, when one of them is shown.
    using SnippetFetch = std::function<void(search::Hit* hits, std::size_t count)>;
    static constexpr int kSnippetBlock = 60;
    void setSnippetFetch(SnippetFetch fetch) { fetch_ = std::move(fetch); }

    void setResults(search::SearchResults results);
    void clear() { setResults({}); }
    const search::SearchResults& results() const { return results_; }
    // The hit of `row` with its snippets (fetched now if need be).
    const search::Hit& hit(int row) const;
    std::string meetingId(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    mutable search::SearchResults results_;  // snippets are filled in as rows are shown
    SnippetFetch fetch_;
};

}  // namespace krx
