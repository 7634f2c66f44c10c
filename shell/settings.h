#pragma once
// The four per-user settings: where they live, their defaults and the order
// in which they are read and written.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "storage/meetingmap.h"
#include "storage/meetingstore.h"

class QSettings;
class QWidget;

namespace krx {

inline constexpr int kDefaultFirstSplit = 15;
inline constexpr int kDefaultSecondSplit = 85;
// Minutes before a meeting that its reminder is given; 0 gives none.
inline constexpr int kDefaultReminderMinutes = 10;
inline constexpr int kMaxReminderMinutes = 24 * 60;

// Per-user settings store: organisation "Halcyra", application "Kestrix 4.0 Beta",
// the platform's native format (an INI file under the user's config folder).
std::unique_ptr<QSettings> OpenUserSettings();
// That file's path.
QString UserSettingsFile();
// Why the settings file cannot be used at all (it exists but is no regular
// file: a pipe there would block the program); empty when it can. Reading
// then gives the defaults and saving fails with this reason.
QString UserSettingsProblem();

// The outcome of saving the settings.
struct SettingsSaved {
    bool ok = true;
    QString reason;  // when !ok
    explicit operator bool() const { return ok; }
};
// Tells the user that the settings could not be saved and what is lost.
void ReportSettingsFailure(const SettingsSaved& saved, QWidget* parent = nullptr);

struct PaneSettings {
    int firstSplitPercent = kDefaultFirstSplit;
    int secondSplitPercent = kDefaultSecondSplit;
};
// Stored percentages are used only as a pair with 0 <= first < second <= 100;
// anything else gives both defaults.
PaneSettings ValidPaneSettings(int first, int second);

// "Directory"/"Path"; empty when absent.
std::string ReadWorkingDirectory();

// Cuts the stored shortcut list at every CR LF; empty pieces are skipped and
// ids that could leave the working directory when used in a file name are
// dropped.
QStringList SplitQuickViewList(const QString& stored);
// The keys of `map` in its iteration order joined with CR LF.
QString JoinQuickViewKeys(const QuickViewMap& map);
// The stored form of the shortcut list: that text while every id is valid
// UTF-8; otherwise the same CR LF-joined bytes as a byte array, so that ids
// whose bytes are not text come back unchanged.
QVariant QuickViewSetting(const QuickViewMap& map);
// The ids of a stored shortcut list in either form, as SplitQuickViewList cuts them.
std::vector<std::string> QuickViewIds(const QVariant& stored);

// Fills `quickView` from "Value"/"Item" (each id looked up in the store, a
// blank record when the meeting is gone), then reads "Size"/"First" and
// "Size"/"Second".
PaneSettings ReadPaneSettings(const MeetingStore& store, QuickViewMap& quickView);

// At exit: "Value"/"Item", "Size"/"First", "Size"/"Second", "Directory"/"Path", in this order.
SettingsSaved SaveAllSettings(const QuickViewMap& quickView, const PaneSettings& panes,
                              const std::string& workingDirectory);
// The working directory alone, as soon as the user chose it.
SettingsSaved SaveWorkingDirectory(const std::string& workingDirectory);
// After the user chose another working directory: the new path, the default
// percentages and an empty shortcut list.
SettingsSaved SaveAfterDirectoryChange(const std::string& workingDirectory);

// "View"/"TitlesInGrids": whether the week and month grids show titles, an
// option beyond the four settings; off when absent. Written when it changes.
bool ReadShowTitlesInGrids();
SettingsSaved SaveShowTitlesInGrids(bool on);

// "Reminder"/"Minutes": the default when absent, not a number or out of 0..kMaxReminderMinutes.
int ReadReminderMinutes();
SettingsSaved SaveReminderMinutes(int minutes);

// The calendar collection meetings are synchronized with: "Sync"/"Url" and
// "Sync"/"User". The password is never kept here (see keyring.h).
struct SyncAccountSettings {
    QString url, user;
    bool isSet() const { return !url.trimmed().isEmpty(); }
};
SyncAccountSettings ReadSyncAccount();
SettingsSaved SaveSyncAccount(const SyncAccountSettings& account);

// "Sync"/"Interval": minutes between two synchronizations while the program
// runs; 0 (the default, and what a value out of 0..kMaxSyncInterval reads
// as) synchronizes only when asked to.
inline constexpr int kMaxSyncInterval = 1440;
int ReadSyncInterval();
SettingsSaved SaveSyncInterval(int minutes);

}  // namespace krx
