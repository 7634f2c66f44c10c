#pragma once
// Date-time edits that show stored wall-clock values.
#include <QDateTimeEdit>

namespace krx {

// Makes a date-time edit hold wall-clock values the way ToQDateTime gives
// them (call before setting its value), so no local zone rule shifts them.
inline void ShowWallClock(QDateTimeEdit* edit) { edit->setTimeSpec(Qt::UTC); }

}  // namespace krx
