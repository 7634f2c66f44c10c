/*
 * Carries out commands on single meetings and on the settings by passing the store, an id or the
 * current view to helpers, then tells the user how it went in the status bar or a message. A move
 * runs in a fixed order: look up, snapshot, move, record for Undo. Exports take their scope from
 * what is on screen, either the calendar's mode and date or the rows of a running search.
 */
#include <QDir>
#include <QLineEdit>
#include <QStatusBar>
#include <QUndoStack>

#include "document/datetext.h"
#include "controls/text.h"
#include "res/strings.h"
#include "calendar/calendarpage.h"
#include "calendar/search/searchcontroller.h"
#include "calendar/search/searchresultsmodel.h"
#include "calendar/search/searchresultsview.h"
#include "calendar/shared/displaymode.h"
#include "shell/exportmeeting.h"
#include "shell/exportbookdlg.h"
#include "shell/exportmeetings.h"
#include "shell/sendmail.h"
#include "shell/mainframe.h"
#include "shell/meetinghistory.h"
#include "shell/settings.h"
#include "shell/storemessages.h"

// The frame's part in keeping records right: moves that take the agenda
// along, the undo history of every change, exporting the chosen meeting and
// writing the settings as soon as they change.

namespace krx {

void CMainFrame::ExportSelectedMeeting() {
    const std::string id = ChosenMeetingId();
    if (!id.empty()) ExportMeetingById(id);
}

void CMainFrame::ExportMeetingById(const std::string& id) {
    const QString saved = ExportMeetingToFile(this, *store_, id);
    if (!saved.isEmpty())
        statusBar()->showMessage(QStringLiteral("Meeting exported to %1").arg(QDir::toNativeSeparators(saved)));
}

void CMainFrame::ExportMeetings() {
    const CCalendarPage* page = calendar();
    // While a search's results are shown, the meetings they list are offered.
    std::optional<SearchSelection> search;
    // `search` stays empty unless results are on screen, and the export then gets a null pointer.
    // The ids keep the order of the result rows.
    if (searchController_ && searchController_->resultsShown()) {
        search.emplace();
        // Outer spaces go and inner runs shrink to one: "  budget   plan " becomes "budget plan".
        search->words = searchField_->text().simplified();
        const CSearchResultsModel* model = searchController_->resultsView()->model();
        for (int row = 0; row < model->rowCount(); ++row) search->ids.push_back(model->meetingId(row));
    }
    // Without a calendar page the export falls back to month mode and today.
    const QString saved = ExportMeetingsToFile(this, *store_, page ? page->currentMode() : ModeMonth,
                                               page ? page->currentDate() : OleDateTime::Now(),
                                               search ? &*search : nullptr);
    if (!saved.isEmpty())
        statusBar()->showMessage(QStringLiteral("Meetings exported to %1").arg(QDir::toNativeSeparators(saved)));
}

void CMainFrame::SendMeetingById(const std::string& id) { SendMeetingByEmail(this, *store_, id); }

bool CMainFrame::RescheduleMeeting(const std::string& id, const OleDateTime& date) {
    MeetingRecord record = store_->Lookup(id);
    if (record.isBlank()) return false;
    record.date = date;
    // Taken before the move, as this is the state Undo has to bring back.
    const MeetingFiles before = store_->SnapshotMeeting(id);
    const MoveStatus moved = store_->MoveMeeting(record);
    // The move reports two results. If the meeting itself failed, nothing enters the history; if
    // only the agenda failed, the move still counts, so it is recorded and true is returned after
    // the message.
    if (!moved.meeting) {
        reportStoreFailure(moved.meeting);
        return false;
    }
    RecordChange(before, QStringLiteral("Move Meeting"));
    if (!moved.agenda) ShowMessageText(AgendaNotMovedText(moved.agenda), MessageKind::Error, this);
    return true;
}

void CMainFrame::RecordChange(const MeetingFiles& before, const QString& text) {
    RecordMeetingChange(*undo_, *store_, before, text, [this](const StoreStatus& s) { reportStoreFailure(s); });
}

QString CMainFrame::DeleteQuestion(const std::string& id) const {
    const MeetingRecord record = store_->Lookup(id);
    const QString day = ShortDateText(record.date);
    const QString time = ShortTimeText(record.date);
    if (record.title.empty())
        return QStringLiteral("Are you sure you want to delete the untitled meeting on %1 at %2?").arg(day, time);
    // One call with three arguments fills all places in a single pass, so a title containing "%2"
    // is not replaced by the day, as chained calls would do.
    return QStringLiteral("Are you sure you want to delete the meeting \u201c%1\u201d on %2 at %3?")
        .arg(DisplayText(record.title), day, time);
}

// Bar positions come here through the `paneSave_` timer, 500 ms after the last change, so a steady
// drag ends in one write.
void CMainFrame::SaveSettingsNow() {
    const SettingsSaved saved = SaveAllSettings(quickView_, PaneSettings{firstSplit_, secondSplit_}, *workingDirectory_);
    // Told once: every later change would fail the same way.
    if (saved || settingsFailureShown_) return;
    settingsFailureShown_ = true;
    ReportSettingsFailure(saved, this);
}

}  // namespace krx
