#pragma once
// The calendar's display modes.

namespace krx {

enum DisplayMode : int {
    ModeAgenda = 0,   // the month's meetings as a list
    ModeDay = 1,      // one day's 24 hours
    ModeWeek = 2,     // seven days by hour
    ModeMonth = 3,    // the month grid
    ModeMeeting = 4,  // one meeting as a read-only report
};
inline constexpr int kDisplayModeCount = 5;

// The string-table id of the month picker's display format for a mode: the
// day format in day and week mode, the month format otherwise.
int PickerFormatStringId(int mode);

}  // namespace krx
