/*
 * Picks the picker's format by mode; any number not named here gets the month format.
 */
#include "calendar/shared/displaymode.h"

#include "res/strings.h"

namespace krx {

int PickerFormatStringId(int mode) {
    return (mode == ModeDay || mode == ModeWeek) ? str::kPickerDayFormat : str::kPickerMonthFormat;
}

}  // namespace krx
