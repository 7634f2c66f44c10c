#pragma once
// The "&Meeting" popup shown by the calendar modes' context menus.
#include <QPoint>
#include <functional>

#include "res/commandids.h"

class QWidget;
class QMenu;

namespace krx {

// Fills `menu` with "&Add", "New &Follow-up Meeting...", "M&odify", "&Delete", "&View", "&Export
// Meeting…", a separator and "Add to Quick View", each action's data() holding its command id.
void FillMeetingMenu(QMenu* menu);

// Shows the popup at `globalPos` and returns the chosen command id, 0 when none.
int ExecMeetingMenu(QWidget* parent, QPoint globalPos);

}  // namespace krx
