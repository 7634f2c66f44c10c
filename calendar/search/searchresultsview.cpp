/*
 * Shows a summary line over the list of hits and turns the list's keys and double-clicks into
 * signals. New results, the building notice and plain messages set the line and the model
 * together, while ShowTotal corrects the line alone once the full count is known. The model is the
 * source of the meeting id that OpenCurrent sends, so an emptied list has nothing to open.
 */
#include "calendar/search/searchresultsview.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTreeView>
#include <QVBoxLayout>

#include "calendar/search/searchresultsmodel.h"
#include "calendar/search/snippetdelegate.h"
#include "controls/helptopic.h"
#include "document/datetext.h"

namespace krx {

CSearchResultsView::CSearchResultsView(QWidget* parent)
    : QWidget(parent), summary_(new QLabel(this)), list_(new QTreeView(this)), model_(new CSearchResultsModel(this)) {
    setObjectName(QStringLiteral("searchResults"));
    SetHelpTopic(this, QStringLiteral("search.html"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    summary_->setContentsMargins(6, 4, 6, 4);
    summary_->setTextFormat(Qt::PlainText);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);

    list_->setModel(model_);
    list_->setItemDelegate(new CSnippetDelegate(list_));
    list_->setRootIsDecorated(false);
    // The tree measures one row and uses its height for all, so a list of 500 is laid out without
    // asking each row for its size.
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setAccessibleName(QStringLiteral("Search results"));
    QHeaderView* header = list_->header();
    header->setStretchLastSection(true);
    header->setSectionsMovable(false);
    // The date and time columns as wide as their widest texts in this
    // locale (a long month name, an afternoon hour), so neither is cut.
    const QFontMetrics metrics(list_->font());
    // Day, hour and minute have two digits each; on a 12-hour clock 22:58 becomes 10:58 with an
    // afternoon mark, still four digits.
    const OleDateTime widest = OleDateTime::FromParts(2026, 9, 28, 22, 58, 0);
    const int padding = 3 * metrics.averageCharWidth();
    const int widths[] = {metrics.horizontalAdvance(ShortDateText(widest)) + padding,
                          metrics.horizontalAdvance(ShortTimeText(widest)) + padding, 180, 100};
    // The fifth column gets no width here, as the last section stretches over what is left.
    for (int c = 0; c < 4; ++c) header->resizeSection(c, widths[c]);
    list_->installEventFilter(this);
    connect(list_, &QTreeView::doubleClicked, this, [this] { OpenCurrent(); });
}

QString CSearchResultsView::SummaryText(std::size_t total, std::size_t listed, bool counted) {
    const QLocale locale;
    // The one arg call fills both places: 500 listed gives "More than 500 meetings found; the
    // newest 500 are listed".
    if (!counted)
        return QStringLiteral("More than %1 meetings found; the newest %1 are listed").arg(locale.toString(qulonglong(listed)));
    if (total == 0) return QStringLiteral("No meeting holds these words");
    const QString found = total == 1 ? QStringLiteral("1 meeting found")
                                     : QStringLiteral("%1 meetings found").arg(locale.toString(qulonglong(total)));
    if (listed >= total) return found;
    return found + QStringLiteral("; the newest %1 are listed").arg(locale.toString(qulonglong(listed)));
}

void CSearchResultsView::ShowResults(search::SearchResults results) {
    // Worked out first, because the move below takes away the hits that are counted here.
    summary_->setText(results.failed ? QStringLiteral("The search index cannot be read")
                                     : SummaryText(results.total, results.hits.size(), results.counted));
    model_->setResults(std::move(results));
    // A current row lets Enter open the first hit at once and gives the arrow keys a start.
    if (model_->rowCount() > 0) list_->setCurrentIndex(model_->index(0, 0));
}

void CSearchResultsView::ShowTotal(std::size_t total) {
    // counted is left at true, so a total equal to the rows listed gives the plain "500 meetings
    // found".
    summary_->setText(SummaryText(total, static_cast<std::size_t>(model_->rowCount())));
}

void CSearchResultsView::ShowBuilding(std::size_t done, std::size_t total) {
    model_->clear();
    const QLocale locale;
    QString text = QStringLiteral("The search index is still being built");
    // The total is 0 until the build has counted its meetings, and "0 of 0" would tell the user
    // nothing.
    if (total > 0)
        text += QStringLiteral(" (%1 of %2 meetings read)").arg(locale.toString(qulonglong(done)), locale.toString(qulonglong(total)));
    summary_->setText(text + QStringLiteral("; the results follow when it is ready"));
}

void CSearchResultsView::ShowMessage(const QString& text) {
    model_->clear();
    summary_->setText(text);
}

void CSearchResultsView::OpenCurrent() {
    const QModelIndex current = list_->currentIndex();
    // After the model is cleared no row is current, so Enter on an empty list opens nothing.
    if (!current.isValid()) return;
    emit openRequested(QString::fromStdString(model_->meetingId(current.row())));
}

bool CSearchResultsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            emit escapePressed();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OpenCurrent();
            // Returning true keeps the key from the tree's own handling, even when nothing was
            // opened.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace krx
