// The report for screen readers and the keyboard: every row is an item
// whose name is its text, the keyboard reads from the top row, and a dotted
// frame marks that row while the report has the focus.
#include <QPainter>

#include "calendar/meetingreportctrl.h"
#include "controls/text.h"

namespace krx {

QString CMeetingReportCtrl::accessibleName() const {
    if (shownId_.empty() || record_.isBlank()) return QStringLiteral("Meeting report");
    return QStringLiteral("Meeting report, ") + MeetingSpokenName(record_, true);
}

QString CMeetingReportCtrl::accessibleItemName(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    const ReportRowLines lines = SplitReportRow(rows_[static_cast<std::size_t>(index)].text);
    QString text = DisplayText(lines.first).trimmed();
    const QString second = DisplayText(lines.second).trimmed();
    if (!second.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + second;
    return text;
}

QRect CMeetingReportCtrl::accessibleItemRect(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    return rowBounds(index).rect().translated(viewport()->pos());
}

void CMeetingReportCtrl::paintFocusMarker(QPainter& p) {
    const QRect r = accessibleItemRect(accessibleCurrentItem()).translated(-viewport()->pos());
    if (r.isEmpty()) return;
    p.save();
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(1, 1, -3, -3));
    p.restore();
}

void CMeetingReportCtrl::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CMeetingReportCtrl::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace krx
