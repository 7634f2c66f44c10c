#pragma once
// What the item pages share beyond the list drawing.
#include <QString>
#include <cstddef>
#include <string>

class QWidget;

namespace krx {

// Tells the user that an item file could only be read in part: the entries
// before the damage are shown, and the file is left as it is unless the
// list is changed.
void ReportDamagedItems(QWidget* parent, const QString& list, const std::string& error);

// Whether a list of `count` entries takes one more: a list file holds at most
// kMaxItemEntries, and a longer one would be refused when it is read. When it
// is full the user is told so.
bool ListHasRoom(QWidget* parent, std::size_t count);

}  // namespace krx
