#pragma once
// What the item pages share beyond the list drawing.
#include <QString>
#include <string>

class QWidget;

namespace krx {

// Tells the user that an item file could only be read in part: the entries
// before the damage are shown, and the file is left as it is unless the
// list is changed.
void ReportDamagedItems(QWidget* parent, const QString& list, const std::string& error);

}  // namespace krx
