#pragma once
// File > Import iCalendar and iCalendar files dropped on the window: the
// import itself is the document layer's; this asks for the file and reports
// what became of its events.
#include <QString>
#include <optional>

#include "storage/meeting.h"

class QMimeData;
class QWidget;

namespace krx {

class MeetingStore;

// Asks for an iCalendar file; empty when cancelled.
QString AskICalendarFile(QWidget* parent);

// Imports `path` into `store` and reports it: an error box when nothing
// could be imported, else a summary (added, updated, skipped) with the
// details (each meeting and each reason) on demand. The first meeting
// imported, when any.
std::optional<MeetingId> ImportICalendarAndReport(QWidget* parent, MeetingStore& store, const QString& path);

// The local iCalendar files among what is being dragged (".ics" names).
QStringList DroppedICalendarFiles(const QMimeData* data);

// The summary line: "2 meetings added, 1 updated, 3 skipped." and the time
// zone note.
QString ImportSummaryText(int added, int updated, int skipped, int unknownZones);

}  // namespace krx
