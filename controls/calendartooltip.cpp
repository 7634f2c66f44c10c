/*
 * Keeps one text per registered widget and shows it through the shared QToolTip. AddWindowTool()
 * puts this object in front of the widget's events, so a tooltip request is answered here with the
 * text last set. UpdateTipText() changes that text and, while a tip is open over the widget, shows
 * the change at once. Both paths wrap through shownText(), so the maximum width applies to either.
 */
#include "controls/calendartooltip.h"

#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

namespace krx {

QString WrapTipText(const QString& text, const QFontMetrics& metrics, int maxWidth) {
    if (maxWidth <= 0) return text;
    QStringList out;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // The first word of a line is taken whatever its width, so a word wider than the limit
            // stands alone and uncut.
            if (line.isEmpty() || metrics.horizontalAdvance(candidate) <= maxWidth) {
                line = candidate;
            } else {
                out << line;
                line = word;
            }
        }
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

CCalendarToolTipCtrl::CCalendarToolTipCtrl(QObject* parent) : QObject(parent) {}

void CCalendarToolTipCtrl::AddWindowTool(QWidget* tool, const QString& text) {
    if (!tool) return;
    texts_.insert(tool, text);
    tool->installEventFilter(this);
    // The pointer serves only as a key here, because the widget part is already destroyed when
    // this signal comes.
    connect(tool, &QObject::destroyed, this, [this, tool] { texts_.remove(tool); });
}

QString CCalendarToolTipCtrl::shownText(QWidget* tool) const {
    const QString text = texts_.value(tool);
    if (text.isEmpty() || !tool) return {};
    return WrapTipText(text, QFontMetrics(QToolTip::font()), maxWidth_);
}

void CCalendarToolTipCtrl::UpdateTipText(QWidget* tool, const QString& text) {
    // Without this check operator[] would add an entry for a widget that was never registered.
    if (!texts_.contains(tool)) return;
    texts_[tool] = text;
    // The open tip may belong to another widget, so it is replaced only when the pointer is over
    // this one.
    if (!QToolTip::isVisible() || !tool->underMouse()) return;
    const QString shown = shownText(tool);
    if (shown.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(QCursor::pos(), shown, tool);
}

bool CCalendarToolTipCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* tool = qobject_cast<QWidget*>(watched);
        if (tool && texts_.contains(tool)) {
            const QString shown = shownText(tool);
            if (shown.isEmpty()) QToolTip::hideText();
            else QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shown, tool);
            // Taking the event keeps the widget's own tooltip handling from running as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace krx
