// The toolbar's search field and the index of every meeting's texts behind
// it: results as the user types, in the calendar page's place.
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStatusBar>
#include <QTimer>

#include "calendar/calendarpage.h"
#include "calendar/calendarview.h"
#include "calendar/search/searchcontroller.h"
#include "calendar/search/searchservice.h"
#include "controls/helptopic.h"
#include "controls/maintoolbar.h"
#include "search/searchindex.h"
#include "shell/mainframe.h"

namespace krx {

void CMainFrame::CreateSearch() {
    searchField_ = new QLineEdit(toolbar_);
    searchField_->setObjectName(QStringLiteral("searchField"));
    SetHelpTopic(searchField_, QStringLiteral("search.html"));
    searchField_->setPlaceholderText(QStringLiteral("Search meetings (Ctrl+F)"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setAccessibleName(QStringLiteral("Search meetings"));
    searchField_->setMaximumWidth(240);
    searchField_->setStatusTip(QStringLiteral("Find the meetings whose texts hold these words"));
    toolbar_->addSeparator();
    toolbar_->addWidget(searchField_);

    searchPane_ = new QLabel(this);
    searchPane_->hide();
    // Before the lock-key panes (the index counts the idle text too).
    statusBar()->insertPermanentWidget(1, searchPane_);

    searchService_ = new CSearchService(store_, search::DefaultCacheFolder(), this);
    searchController_ = new CSearchController(searchField_, view_, searchService_, this);
    connect(searchController_, &CSearchController::openMeeting, this,
            [this](const QString& id) { ViewMeeting(id.toStdString()); });
    // Another view chosen (the navigation pane, Ctrl+1..4, the picker) shows the page again.
    connect(view_->page(), &CCalendarPage::modeChanged, searchController_, &CSearchController::ShowCalendar);
    connect(view_->page(), &CCalendarPage::dateChanged, searchController_, &CSearchController::ShowCalendar);

    connect(searchService_, &CSearchService::progress, this, [this](qulonglong done, qulonglong total) {
        const QLocale locale;
        searchPane_->setText(QStringLiteral("Building the search index: %1 of %2 meetings")
                                 .arg(locale.toString(done), locale.toString(total)));
        searchPane_->show();
    });
    connect(searchService_, &CSearchService::built, this, [this](bool ok) {
        if (!searchPane_->toolTip().isEmpty()) return;  // the note stays
        if (ok) {
            searchPane_->hide();
        } else {
            searchPane_->setText(QStringLiteral("The search index could not be brought up to date"));
            searchPane_->show();
        }
    });
    connect(searchService_, &CSearchService::note, this, [this](const QString& text) {
        searchPane_->setToolTip(text);
        searchPane_->setText(searchService_->inMemory() ? QStringLiteral("Search index in memory")
                                                        : QStringLiteral("Search index made anew"));
        searchPane_->show();
        // The index says it as a clause (the tool puts it after its name);
        // the status bar shows it as a sentence of its own.
        QString sentence = text;
        if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
        statusBar()->showMessage(sentence, 10000);
    });
}

void CMainFrame::FocusSearch() {
    if (!searchController_) return;
    if (toolbar_ && !toolbar_->isVisible()) toolbar_->show();
    searchController_->FocusField();
}

}  // namespace krx
