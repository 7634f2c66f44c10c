// The frame's part in importing iCalendar files: the File menu entry and
// files dropped on the window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStatusBar>

#include "calendar/calendarpage.h"
#include "calendar/shared/displaymode.h"
#include "shell/importcalendar.h"
#include "shell/mainframe.h"

namespace krx {

// An empty path means that no file was chosen.
void CMainFrame::ImportICalendarCommand() {
    const QString path = AskICalendarFile(this);
    if (!path.isEmpty()) ImportICalendarFiles({path});
}

void CMainFrame::ImportICalendarFiles(const QStringList& paths) {
    std::optional<MeetingId> first;
    for (const QString& path : paths) {
        // Each file is imported and reported on its own, so one that fails doesn't stop the rest.
        const std::optional<MeetingId> imported = ImportICalendarAndReport(this, *store_, path);
        // Keeps the first success: if file 1 fails and files 2 and 3 import, the meeting of file 2
        // is shown.
        if (!first) first = imported;
    }
    if (!first) return;
    // Read after all files are done, so a change made by a later file counts.
    const MeetingRecord record = store_->Lookup(*first);
    if (record.isBlank() || !record.date.isValid()) return;
    if (CCalendarPage* page = calendar()) {
        page->SwitchMode(ModeDay);
        page->SetDate(record.date);
    }
    statusBar()->showMessage(QStringLiteral("Showing the day of the first meeting imported"));
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only if the drag was accepted on entry; other data is left unaccepted.
    if (!DroppedICalendarFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QStringList files = DroppedICalendarFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    ImportICalendarFiles(files);
}

}  // namespace krx
