#pragma once
// The four per-user settings: where they live, their defaults and the order
// in which they are read and written.
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "storage/meetingmap.h"
#include "storage/meetingstore.h"

class QSettings;

namespace krx {

inline constexpr int kDefaultFirstSplit = 15;
inline constexpr int kDefaultSecondSplit = 85;

// Per-user settings store: organisation "Halcyra", application "Kestrix 4.0 Beta",
// the platform's native format.
std::unique_ptr<QSettings> OpenUserSettings();

struct PaneSettings {
    int firstSplitPercent = kDefaultFirstSplit;
    int secondSplitPercent = kDefaultSecondSplit;
};

// "Directory"/"Path"; empty when absent.
std::string ReadWorkingDirectory();

// Cuts the stored shortcut list at every CR LF; empty pieces are skipped and
// ids that could leave the working directory when used in a file name are
// dropped.
QStringList SplitQuickViewList(const QString& stored);
// The keys of `map` in its iteration order joined with CR LF.
QString JoinQuickViewKeys(const QuickViewMap& map);

// Fills `quickView` from "Value"/"Item" (each id looked up in the store, a
// blank record when the meeting is gone), then reads "Size"/"First" and
// "Size"/"Second".
PaneSettings ReadPaneSettings(const MeetingStore& store, QuickViewMap& quickView);

// At exit: "Value"/"Item", "Size"/"First", "Size"/"Second", "Directory"/"Path", in this order.
void SaveAllSettings(const QuickViewMap& quickView, const PaneSettings& panes,
                     const std::string& workingDirectory);
// After the user chose another working directory: the new path, the default
// percentages and an empty shortcut list.
void SaveAfterDirectoryChange(const std::string& workingDirectory);

}  // namespace krx
