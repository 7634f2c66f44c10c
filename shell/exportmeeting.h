#pragma once
// Export Meeting: asks where and in which format to save the meeting the
// report shows, writes the file and tells the user when that failed.
#include <QString>
#include <string>

#include "calendar/export/exportfile.h"
#include "storage/meetingstore.h"

class QWidget;

namespace krx {

// The save dialog's filters, in the order shown, and the format of each.
QString ExportFilters();
ExportFormat ExportFormatOfFilter(const QString& filter);
QString ExportFilterOf(ExportFormat format);

// The path to write for what the user chose, when the dialog offered a name
// ending in `offered`'s extension: a name that ends in one of the formats'
// extensions keeps it and decides the format, unless it is still the offered
// extension while another filter was chosen (then the filter's replaces it);
// any other name gets the chosen filter's extension.
struct ExportTarget {
    QString path;
    ExportFormat format = ExportFormat::Pdf;
    bool extensionChanged = false;  // the path is not the one the dialog confirmed
};
ExportTarget ExportTargetFor(const QString& chosenPath, const QString& chosenFilter, ExportFormat offered);

// The folder and filter the last export used ("Export"/"Folder" and
// "Export"/"Format" in the user's settings); the home folder and PDF at first.
QString LastExportFolder();
QString LastExportFilter();

// The whole action for meeting `id` of `store`. Nothing happens when the
// user cancels; a meeting that no longer exists and a file that cannot be
// written are reported, and no partial file is left. The path written;
// empty when nothing was.
QString ExportMeetingToFile(QWidget* parent, const MeetingStore& store, const std::string& id);

}  // namespace krx
