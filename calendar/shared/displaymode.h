#pragma once
// The calendar's display modes.

namespace krx {

enum DisplayMode : int {
    ModeAgenda = 0,   // the month's meetings as a list
    ModeDay = 1,      // one day's 24 hours
    ModeWeek = 2,     // seven days by hour
    ModeMonth = 3,    // the month grid
    ModeMeeting = 4,  // one meeting as a read-only report
    ModeTodos = 5,    // the todos of every meeting
};
inline constexpr int kDisplayModeCount = 6;

// The modes the navigation pane offers, in its order: Agenda, Day, Week,
// Month and Todos (the report is reached from a meeting, not from there).
inline constexpr int kNavigationModes[] = {ModeAgenda, ModeDay, ModeWeek, ModeMonth, ModeTodos};

// The string-table id of the month picker's display format for a mode: the
// day format in day and week mode, the month format otherwise.
int PickerFormatStringId(int mode);

}  // namespace krx
