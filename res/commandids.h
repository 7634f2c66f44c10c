#pragma once
// Command ids of the menus, the toolbar and the context menus.

namespace krx::cmd {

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
// The View menu's calendar modes, Agenda, Day, Week and Month (Ctrl+1..4).
inline constexpr int kShowAgenda = 32791;
inline constexpr int kShowDay = 32792;
inline constexpr int kShowWeek = 32793;
inline constexpr int kShowMonth = 32794;
// Keyboard-only commands: help on what has the focus, the shortcuts page,
// the next and the previous pane.
inline constexpr int kContextHelp = 32795;
inline constexpr int kShortcuts = 32796;
// The Meeting menu's Export Meeting, Undo and Redo.
inline constexpr int kExportMeeting = 32800;
inline constexpr int kUndo = 32801;
inline constexpr int kRedo = 32802;
// The File menu's Import iCalendar.
inline constexpr int kImportICalendar = 32840;
// The View menu's option of titles in the week and month grids.
inline constexpr int kShowTitlesInGrids = 32820;
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
inline constexpr int kHelp = 57670;
inline constexpr int kToolbar = 59392;
inline constexpr int kStatusBar = 59393;

}  // namespace krx::cmd
