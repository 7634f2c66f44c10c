/*
 * Drives the search from the field's signals and keys. Typing restarts a timer that ends in
 * SearchNow, which puts the results view in the pane and fills it from the service; Enter goes
 * there directly. Leave brings the page back and empties the list, and Clear empties the field as
 * well. Whether results are shown is asked of the pane, not stored, and searches_ numbers the
 * searches so that a late count can be dropped.
 */
#include "calendar/search/searchcontroller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

#include "calendar/calendarpage.h"
#include "calendar/calendarview.h"
#include "calendar/search/searchresultsmodel.h"
#include "calendar/search/searchresultsview.h"
#include "calendar/search/searchservice.h"

namespace krx {

CSearchController::CSearchController(QLineEdit* field, CCalendarView* pane, CSearchService* service, QObject* parent)
    : QObject(parent), field_(field), pane_(pane), service_(service), view_(new CSearchResultsView(pane)),
      pause_(new QTimer(this)) {
    view_->hide();
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(pause_, &QTimer::timeout, this, &CSearchController::SearchNow);
    // textEdited comes from the user's edits, not from setText. Starting a running timer restarts
    // it, so the search runs 250 ms after the last edit.
    connect(field_, &QLineEdit::textEdited, pause_, qOverload<>(&QTimer::start));
    // The clear button empties the field without a key: that leaves too.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.trimmed().isEmpty()) {
            pause_->stop();
            Leave();
        }
    });
    field_->installEventFilter(this);
    connect(view_, &CSearchResultsView::escapePressed, this, &CSearchController::Clear);
    connect(view_, &CSearchResultsView::openRequested, this, [this](const QString& id) {
        Leave();
        emit openMeeting(id);
    });
    connect(service_, &CSearchService::progress, this, [this](qulonglong done, qulonglong total) {
        if (resultsShown() && !service_->ready()) view_->ShowBuilding(done, total);
    });
    // A new index, or a meeting changed while its results are shown: the
    // list follows (once per pause, as typing does).
    connect(service_, &CSearchService::built, this, [this] {
        if (resultsShown()) pause_->start();
    });
    connect(service_, &CSearchService::indexChanged, this, [this] {
        if (resultsShown()) pause_->start();
    });
}

bool CSearchController::resultsShown() const { return pane_->shownInstead() == view_; }

void CSearchController::SearchNow() {
    // Enter can get here while the timer still runs; without the stop the same search would run
    // again.
    pause_->stop();
    const QString text = field_->text();
    if (text.trimmed().isEmpty()) {
        Leave();
        return;
    }
    if (!resultsShown()) pane_->ShowInstead(view_);
    if (!service_->ready()) {
        view_->ShowBuilding(service_->builtCount(), service_->buildTotal());
        return;
    }
    // The text is captured by value: rows scrolled to later get snippets for the words searched,
    // even if the field has changed since.
    view_->model()->setSnippetFetch(
        [this, text](search::Hit* hits, std::size_t count) { service_->FetchSnippets(text, hits, count); });
    search::SearchResults results = service_->Search(text, CSearchResultsView::kMaxListed);
    // Read before the results are moved away.
    const bool counted = results.counted;
    view_->ShowResults(std::move(results));
    const unsigned search = ++searches_;
    if (!counted) {
        // The first ones are on screen; how many there are in all follows.
        QTimer::singleShot(0, view_, [this, text, search] {
            if (search != searches_ || !resultsShown()) return;
            if (const std::optional<std::size_t> total = service_->CountMatches(text)) view_->ShowTotal(*total);
        });
    }
}

void CSearchController::Leave() {
    // Counted up even when no results are shown, so that a count still waiting is dropped.
    ++searches_;
    if (!resultsShown()) return;
    pane_->ShowPage();
    view_->ShowMessage({});
}

void CSearchController::Clear() {
    pause_->stop();
    // Asked first, since the steps below change what is shown.
    const bool hadFocus = field_->hasFocus() || view_->isAncestorOf(QApplication::focusWidget());
    field_->clear();
    // Clearing a filled field already leaves through textChanged; an empty one sends no signal, so
    // this call covers it.
    Leave();
    if (hadFocus)
        if (QWidget* control = pane_->page()->visibleControl()) control->setFocus(Qt::OtherFocusReason);
}

void CSearchController::FocusField() {
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

bool CSearchController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            Clear();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            SearchNow();
            // With no rows the focus stays in the field, where the words can be changed.
            if (resultsShown() && view_->list()->model()->rowCount() > 0) view_->list()->setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_Down:
            if (resultsShown()) {
                view_->list()->setFocus(Qt::OtherFocusReason);
                return true;
            }
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace krx
