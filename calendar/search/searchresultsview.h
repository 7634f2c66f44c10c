#pragma once
// The search results in the calendar page's place: a line saying how many
// meetings were found (or that the index is still being built) over a list
// of them. Enter or a double-click opens a meeting; Escape asks to leave.
#include <QWidget>

#include "search/searchindex.h"

class QLabel;
class QTreeView;

namespace krx {

class CSearchResultsModel;

class CSearchResultsView : public QWidget {
    Q_OBJECT
public:
    // The most meetings listed; the count says how many more there are.
    static constexpr std::size_t kMaxListed = 500;

    explicit CSearchResultsView(QWidget* parent = nullptr);

    void ShowResults(search::SearchResults results);
    // The count of results shown before all were counted.
    void ShowTotal(std::size_t total);
    void ShowBuilding(std::size_t done, std::size_t total);
    void ShowMessage(const QString& text);

    QTreeView* list() const { return list_; }
    QLabel* summary() const { return summary_; }
    CSearchResultsModel* model() const { return model_; }

    // "3 meetings found", "1,204 meetings found; the newest 500 are listed";
    // before the others are counted, "More than 500 meetings found; ...".
    static QString SummaryText(std::size_t total, std::size_t listed, bool counted = true);

signals:
    void openRequested(const QString& meetingId);
    void escapePressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenCurrent();

    QLabel* summary_;
    QTreeView* list_;
    CSearchResultsModel* model_;
};

}  // namespace krx
