#pragma once
// Export Meetings: the meetings of a span of days as one book. Asks which
// (ExportBookDialog), then where, writes the file with a progress window
// that can cancel it, and tells the user when that failed. A cancelled or
// failed export leaves no file, and an old file as it was.
#include <QString>

#include "document/exportbook.h"
#include "storage/meetingstore.h"

class QWidget;

namespace krx {

// The whole action, the dialog opened on the span `mode` shows around
// `shownDate`. The path written; empty when nothing was.
// With `search`, the meetings a search lists are offered too (and chosen
// at first).
struct SearchSelection;
QString ExportMeetingsToFile(QWidget* parent, const MeetingStore& store, int mode, const OleDateTime& shownDate,
                             const SearchSelection* search = nullptr);

// Makes the book and writes it to `path` (as Export Meeting writes a file).
// False when `progress` stopped it (`error` left empty) or the file could
// not be written (`error` says why); nothing is written then.
bool WriteBook(const MinutesBook& book, BookFormat format, const QString& path, const BookProgress& progress,
               QString* error);

}  // namespace krx
