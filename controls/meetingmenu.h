#pragma once
// The "&Meeting" popup shown by the calendar modes' context menus.
#include <QPoint>
#include <functional>

class QWidget;
class QMenu;

namespace krx {

namespace cmd {
inline constexpr int kAdd = 32771;
inline constexpr int kModify = 32772;
inline constexpr int kDelete = 32773;
inline constexpr int kRefresh = 32774;
inline constexpr int kSynchronize = 32776;
inline constexpr int kAddToQuickView = 32777;
inline constexpr int kRemoveShortcut = 32778;
inline constexpr int kPreferences = 32779;
inline constexpr int kView = 32780;
inline constexpr int kQuickAdd = 32784;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
inline constexpr int kHelp = 57670;
inline constexpr int kToolbar = 59392;
inline constexpr int kStatusBar = 59393;
}  // namespace cmd

// Fills `menu` with "&Add", "M&odify", "&Delete", "&View", a separator and
// "Add to Quick View", each action's data() holding its command id.
void FillMeetingMenu(QMenu* menu);

// Shows the popup at `globalPos` and returns the chosen command id, 0 when none.
int ExecMeetingMenu(QWidget* parent, QPoint globalPos);

// Test seam: when set, no menu is shown; the handler gets the position and
// returns the command to act on (0 for none).
using MenuHandler = std::function<int(QPoint globalPos)>;
void SetMeetingMenuHandler(MenuHandler handler);

}  // namespace krx
