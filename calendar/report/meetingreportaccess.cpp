// The report for screen readers: every row is an item whose name is its
// text, and the keyboard reads from the top row.
#include "calendar/report/meetingreportctrl.h"
#include "controls/text.h"

namespace krx {

QString CMeetingReportCtrl::accessibleName() const {
    if (shownId_.empty() || record_.isBlank()) return QStringLiteral("Meeting report");
    return QStringLiteral("Meeting report, ") + MeetingSpokenName(record_, true);
}

QString CMeetingReportCtrl::accessibleItemName(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    const ReportRowLines lines = SplitReportRow(rows_.text(static_cast<std::size_t>(index)));
    QString text = DisplayText(lines.first).trimmed();
    const QString second = DisplayText(lines.second).trimmed();
    if (!second.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + second;
    return text;
}

QRect CMeetingReportCtrl::itemRect(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    return rowBounds(index).rect();
}

}  // namespace krx
