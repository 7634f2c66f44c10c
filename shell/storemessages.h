#pragma once
// What the user is told when the meeting files cannot be written, deleted or read.
#include <QString>
#include <functional>
#include <vector>

#include "storage/meetingstore.h"

class QDialog;
class QWidget;

namespace krx {

QString SaveFailureText(const StoreStatus& status);
QString DeleteFailureText(const StoreStatus& status);
// How many skipped files the summary names; the details list them all.
inline constexpr int kSkippedFilesShown = 5;
// A short summary: the count and the first few files with their reasons.
QString SkippedFilesText(const std::vector<SkippedFile>& skipped);
// Every skipped file with its reason, one to a line.
QString SkippedFilesDetails(const std::vector<SkippedFile>& skipped);

// A failed write or delete: an error box (modal, through the message seam).
void ReportSaveFailure(QWidget* parent, const StoreStatus& status);
void ReportDeleteFailure(QWidget* parent, const StoreStatus& status);

// Meetings whose adding was cut short by the end of the program that added
// them: for each, the user says whether to keep it as it was saved (Yes) or
// to remove it with its item files (No). Asked through the message seam.
void ResolveInterruptedAdds(QWidget* parent, MeetingStore& store);

// Files a load skipped: a window that does not block the program, with the
// summary and the full list in a scrollable details area.
void ReportSkippedFiles(QWidget* parent, const std::vector<SkippedFile>& skipped);
// That window, not yet shown.
QDialog* MakeSkippedFilesDialog(QWidget* parent, const std::vector<SkippedFile>& skipped);

}  // namespace krx
