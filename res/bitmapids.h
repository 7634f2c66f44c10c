#pragma once
// Ids of the pictures in res/bitmaps (file <id>.png, and <id>@2x.png).

namespace krx::bmp {

inline constexpr int kNavigationPictures = 130;  // the navigation pane's five view pictures
inline constexpr int kDayBoxPicture = 131;       // the drag handle of a day box
inline constexpr int kDayDragPicture = 132;      // what follows the pointer while dragging
inline constexpr int kMonthHeader = 133;
inline constexpr int kMonthHeaderLetters = 134;
inline constexpr int kWeekHeader = 137;
inline constexpr int kWeekHeaderLetters = 138;
inline constexpr int kWeekBoxPicture = 139;    // a meeting's box in the week grid
inline constexpr int kMonthMeetingIcon = 136;  // the icon of a month cell with meetings
inline constexpr int kEmptyMonth = 140;     // the agenda list of a month without meetings
inline constexpr int kMeetingIcons = 141;   // 72 icons of 32 x 45
inline constexpr int kAgendaRow = 143;       // the agenda list's row picture, 32 x 30
inline constexpr int kTodoPictures = 145;    // priorities, done and open, 16 x 16 each
inline constexpr int kSortHeader = 146;
inline constexpr int kAttendeeRow = 148;     // the attendee list's row picture, 16 x 13
inline constexpr int kMinuteRow = 149;       // the minutes list's row picture, 16 x 16
inline constexpr int kToolbarButtons = 154;
inline constexpr int kWizardWatermark = 155;
inline constexpr int kWizardHeader = 156;
inline constexpr int kQuickViewPictures = 157;  // 4 fixed pictures, then the 72 icons at 32 x 30
inline constexpr int kReportItemPictures = 167;
inline constexpr int kOkButton = 168;
inline constexpr int kCancelButton = 169;
inline constexpr int kBrowseButton = 170;
inline constexpr int kPreferencesBackground = 171;
inline constexpr int kAboutPicture = 172;
inline constexpr int kHelpButton = 177;

}  // namespace krx::bmp
