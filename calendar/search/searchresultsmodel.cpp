/*
 * Serves the search hits to the list as a flat table and fetches missing snippets block by block.
 * setResults replaces the hits; data then reads them, and just the found column goes through
 * hit(), which calls the fetch function and lets it write the snippets into the mutable results.
 * That function therefore has to be set before the rows are shown.
 */
#include "calendar/search/searchresultsmodel.h"

#include "calendar/search/snippettext.h"
#include "document/datetext.h"

namespace krx {

void CSearchResultsModel::setResults(search::SearchResults results) {
    beginResetModel();
    results_ = std::move(results);
    endResetModel();
}

std::string CSearchResultsModel::meetingId(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return results_.hits[static_cast<std::size_t>(row)].id;
}

// The row is not checked here, so the caller must pass one from 0 to below rowCount(). The
// reference holds until the next setResults.
const search::Hit& CSearchResultsModel::hit(int row) const {
    search::Hit& h = results_.hits[static_cast<std::size_t>(row)];
    if (!h.hasSnippets && fetch_) {
        // Rounds down to the block's start: row 130 gives 120, and with 150 hits the count is cut
        // from 60 to 30.
        const std::size_t first = static_cast<std::size_t>(row / kSnippetBlock * kSnippetBlock);
        const std::size_t count = std::min<std::size_t>(kSnippetBlock, results_.hits.size() - first);
        fetch_(&results_.hits[first], count);
        // Once, also when the fetch failed.
        for (std::size_t i = first; i < first + count; ++i) results_.hits[i].hasSnippets = true;
    }
    return h;
}

int CSearchResultsModel::rowCount(const QModelIndex& parent) const {
    // A row has no children, so a valid parent gets 0, as a flat table needs.
    return parent.isValid() ? 0 : static_cast<int>(results_.hits.size());
}

int CSearchResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant CSearchResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == MeetingIdRole) return QString::fromStdString(results_.hits[static_cast<std::size_t>(index.row())].id);
    if (index.column() != FoundColumn && role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    // Asking for a date or title must not start a fetch, so the other columns read the hit
    // directly.
    const search::Hit& hit = index.column() == FoundColumn ? this->hit(index.row())
                                                           : results_.hits[static_cast<std::size_t>(index.row())];
    const int field = SnippetField(hit);
    // A negative field means there is no snippet to pick, and the text stays empty.
    const std::string snippet = field >= 0 ? hit.snippets[static_cast<std::size_t>(field)] : std::string();
    if (role == SnippetRole && index.column() == FoundColumn) return QString::fromStdString(snippet);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
    case DateColumn: return ShortDateText(hit.date);
    case TimeColumn: return ShortTimeText(hit.date);
    case TitleColumn: return QString::fromStdString(hit.title);
    case VenueColumn: return QString::fromStdString(hit.venue);
    case FoundColumn: {
        QString text = SnippetLabel(hit) + QStringLiteral(": ") + PlainSnippet(snippet);
        const QString others = OtherFieldsText(hit);
        if (!others.isEmpty()) text += QStringLiteral(" (also %1)").arg(others);
        return text;
    }
    default: return {};
    }
}

QVariant CSearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitles[] = {"Date", "Time", "Title", "Venue", "Found in"};
    return section >= 0 && section < kColumnCount ? QString::fromLatin1(kTitles[section]) : QVariant();
}

}  // namespace krx
