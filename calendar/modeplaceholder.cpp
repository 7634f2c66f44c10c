/*
 * Keeps the last date and meeting it was given and counts the calls, but paints only its name in a
 * bordered white area.
 */
#include "calendar/modeplaceholder.h"

#include <QPainter>

#include "controls/calendarborder.h"

namespace krx {

CModePlaceholder::CModePlaceholder(const QString& name, QWidget* parent) : QWidget(parent), name_(name) {}

void CModePlaceholder::Show(const OleDateTime& date, const std::string& meetingId) {
    date_ = date;
    meetingId_ = meetingId;
    // Counts repeated calls with the same arguments too.
    ++fills_;
    update();
}

void CModePlaceholder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    DrawCalendarBorder(p, rect());
    p.setPen(QColor(200, 200, 200));
    QFont f = font();
    f.setPixelSize(28);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, name_);
}

}  // namespace krx
