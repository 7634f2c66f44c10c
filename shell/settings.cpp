/*
 * Reads and writes the user's settings in one INI file, opened anew for each operation. Readers
 * first ask UserSettingsProblem and fall back to defaults when the file is unusable; writers go
 * through Save, which makes the same check, writes at once and returns the outcome for
 * ReportSettingsFailure. Values are checked when read, so a file edited by hand cannot bring in a
 * number out of range. Ids and paths are bytes in the program and mostly text in the file, so
 * reading and writing must convert in matching ways.
 */
#include "shell/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

#include "controls/text.h"
#include "res/strings.h"
#include "storage/textcodec.h"

namespace krx {
namespace {

// QSettings takes the part before the slash as the group, so this is the key Path in section
// [Directory]. Renaming a key would lose the value users have already stored.
const QString kPath = QStringLiteral("Directory/Path");
const QString kFirst = QStringLiteral("Size/First");
const QString kSecond = QStringLiteral("Size/Second");
const QString kItem = QStringLiteral("Value/Item");
const QString kTitlesInGrids = QStringLiteral("View/TitlesInGrids");
const QString kReminder = QStringLiteral("Reminder/Minutes");

// The fallback serves twice: for an absent key and for a value such as "abc" that does not
// convert.
int ReadInt(QSettings& s, const QString& key, int fallback) {
    bool ok = false;
    const int v = s.value(key, fallback).toInt(&ok);
    return ok ? v : fallback;
}

// The explicit length keeps any zero bytes inside the id.
std::string Bytes(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

// Writes what `fill` sets and reports whether it reached the disk.
template <class Fill>
SettingsSaved Save(Fill fill) {
    // Must come before the file is opened, since opening a pipe could block.
    if (const QString problem = UserSettingsProblem(); !problem.isEmpty()) return SettingsSaved{false, problem};
    auto s = OpenUserSettings();
    fill(*s);
    // Forces the write now, so that the status read next covers it. Left to the destructor, a
    // failed write would go unnoticed.
    s->sync();
    if (s->status() == QSettings::NoError) return {};
    return SettingsSaved{false, s->status() == QSettings::AccessError
                                    ? QStringLiteral("the file or its folder cannot be written")
                                    : QStringLiteral("the file could not be written in its format")};
}

}  // namespace

QString UserSettingsFile() {
    // The generic location adds no application name of its own, so the path does not depend on how
    // the application object is named.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Halcyra/Kestrix 4.0 Beta.conf");
}

std::unique_ptr<QSettings> OpenUserSettings() {
    // The native format of this platform is this INI file; naming the file
    // keeps other files (the organisation-wide fallbacks) from being read.
    return std::make_unique<QSettings>(UserSettingsFile(), QSettings::IniFormat);
}

QString UserSettingsProblem() {
    struct stat info{};
    const QByteArray path = QFile::encodeName(UserSettingsFile());
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.constData(), &info) != 0 || S_ISREG(info.st_mode)) return {};  // absent is fine
    return QStringLiteral("%1 is not a regular file").arg(UserSettingsFile());
}

void ReportSettingsFailure(const SettingsSaved& saved, QWidget* parent) {
    if (saved) return;
    ShowMessageText(QStringLiteral("The settings could not be saved: the Quick View shortcuts, the pane sizes "
                                   "and the working directory will not be remembered next time.\n\n"
                                   "File: %1\nReason: %2")
                        .arg(QDir::toNativeSeparators(UserSettingsFile()), saved.reason),
                    MessageKind::Error, parent);
}

PaneSettings ValidPaneSettings(int first, int second) {
    // The comparison is strict, so the middle pane keeps at least one percent: 15 and 85 are kept,
    // while 50 and 50 give both defaults.
    if (0 <= first && first < second && second <= 100) return PaneSettings{first, second};
    return PaneSettings{};
}

std::string ReadWorkingDirectory() {
    if (!UserSettingsProblem().isEmpty()) return {};
    auto s = OpenUserSettings();
    // encodeName undoes the decodeName used when saving, giving back the path in the file system's
    // encoding.
    return QFile::encodeName(s->value(kPath, QString()).toString()).toStdString();
}

QStringList SplitQuickViewList(const QString& stored) {
    QStringList ids;
    for (const QString& piece : stored.split(QStringLiteral("\r\n"))) {
        if (piece.isEmpty()) continue;
        // The check is made on the stored bytes, the form later used as an id, while the list
        // keeps the text form. A list of "a", an empty piece and "b" yields a and b.
        if (!IsSafeMeetingId(StoredText(piece))) continue;
        ids.append(piece);
    }
    return ids;
}

QString JoinQuickViewKeys(const QuickViewMap& map) {
    QStringList keys;
    for (const std::string& k : map.keys()) keys.append(DisplayText(k));
    return keys.join(QStringLiteral("\r\n"));
}

// One id that is not valid UTF-8 turns the whole list into bytes, because decoding it as text
// would replace the bad bytes and the id would no longer match its meeting.
QVariant QuickViewSetting(const QuickViewMap& map) {
    QByteArray joined;
    bool allText = true;
    for (const std::string& k : map.keys()) {
        if (!joined.isEmpty()) joined += "\r\n";
        joined += QByteArray::fromStdString(k);
        allText = allText && IsValidUtf8(k);
    }
    if (allText) return QString::fromUtf8(joined);
    return joined;
}

std::vector<std::string> QuickViewIds(const QVariant& stored) {
    std::vector<std::string> ids;
    // QSettings marks byte arrays in the INI file and restores their type, which tells the two
    // stored forms apart.
    if (stored.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = stored.toByteArray();
        // Cut at every CR LF, exactly as the text form is cut.
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = bytes.indexOf("\r\n", from);
            // Without a further CR LF, the length -1 takes the rest. For "a", CR LF, "b" the first
            // round finds the cut at 1 and takes a; the next starts at 3, finds none, takes b and
            // ends.
            const std::string piece = Bytes(bytes.mid(from, at < 0 ? -1 : at - from));
            if (!piece.empty() && IsSafeMeetingId(piece)) ids.push_back(piece);
            if (at < 0) break;
            from = at + 2;
        }
        return ids;
    }
    // StoredText turns each piece back into the bytes used as an id, so both forms return the same
    // kind of value.
    for (const QString& id : SplitQuickViewList(stored.toString())) ids.push_back(StoredText(id));
    return ids;
}

PaneSettings ReadPaneSettings(const MeetingStore& store, QuickViewMap& quickView) {
    if (!UserSettingsProblem().isEmpty()) return PaneSettings{};
    auto s = OpenUserSettings();
    // Ids are added to the map as it stands; it is not emptied first. When the file is unusable,
    // the early return leaves it untouched.
    for (const std::string& key : QuickViewIds(s->value(kItem, QString()))) quickView.set(key, store.Lookup(key));
    return ValidPaneSettings(ReadInt(*s, kFirst, kDefaultFirstSplit), ReadInt(*s, kSecond, kDefaultSecondSplit));
}

SettingsSaved SaveAllSettings(const QuickViewMap& quickView, const PaneSettings& panes,
                              const std::string& workingDirectory) {
    // All four values go through one Save, so there is a single outcome to report.
    return Save([&](QSettings& s) {
        s.setValue(kItem, QuickViewSetting(quickView));
        s.setValue(kFirst, panes.firstSplitPercent);
        s.setValue(kSecond, panes.secondSplitPercent);
        s.setValue(kPath, QFile::decodeName(QByteArray::fromStdString(workingDirectory)));
    });
}

SettingsSaved SaveWorkingDirectory(const std::string& workingDirectory) {
    // Only this key is set; QSettings keeps the others already in the file.
    return Save([&](QSettings& s) { s.setValue(kPath, QFile::decodeName(QByteArray::fromStdString(workingDirectory))); });
}

SettingsSaved SaveAfterDirectoryChange(const std::string& workingDirectory) {
    return Save([&](QSettings& s) {
        s.setValue(kPath, QFile::decodeName(QByteArray::fromStdString(workingDirectory)));
        s.setValue(kFirst, kDefaultFirstSplit);
        s.setValue(kSecond, kDefaultSecondSplit);
        // An empty text is cut into one empty piece, which is skipped, so it reads back as no
        // shortcuts.
        s.setValue(kItem, QString());
    });
}

bool ReadShowTitlesInGrids() {
    if (!UserSettingsProblem().isEmpty()) return false;
    return OpenUserSettings()->value(kTitlesInGrids, false).toBool();
}

SettingsSaved SaveShowTitlesInGrids(bool on) {
    return Save([on](QSettings& s) { s.setValue(kTitlesInGrids, on); });
}

int ReadReminderMinutes() {
    if (!UserSettingsProblem().isEmpty()) return kDefaultReminderMinutes;
    auto s = OpenUserSettings();
    const int minutes = ReadInt(*s, kReminder, kDefaultReminderMinutes);
    // Zero is within the range and survives as "off". A value outside gives the default and not
    // the nearest limit: 1441 reads as 10, not 1440.
    return minutes >= 0 && minutes <= kMaxReminderMinutes ? minutes : kDefaultReminderMinutes;
}

SettingsSaved SaveReminderMinutes(int minutes) {
    // Written as given; the range is applied on reading.
    return Save([&](QSettings& s) { s.setValue(kReminder, minutes); });
}

SyncAccountSettings ReadSyncAccount() {
    if (!UserSettingsProblem().isEmpty()) return {};
    auto s = OpenUserSettings();
    // The address is trimmed on reading as well as on saving, so blanks typed into the file do no
    // harm. The user name is kept exactly as stored.
    return {s->value(QStringLiteral("Sync/Url")).toString().trimmed(), s->value(QStringLiteral("Sync/User")).toString()};
}

SettingsSaved SaveSyncAccount(const SyncAccountSettings& account) {
    return Save([&](QSettings& s) {
        s.setValue(QStringLiteral("Sync/Url"), account.url.trimmed());
        s.setValue(QStringLiteral("Sync/User"), account.user);
    });
}

int ReadSyncInterval() {
    if (!UserSettingsProblem().isEmpty()) return 0;
    auto s = OpenUserSettings();
    const int minutes = ReadInt(*s, QStringLiteral("Sync/Interval"), 0);
    // Here the fallback is 0, so an unusable value switches timed synchronization off: 1440 is
    // kept, 1441 reads as 0.
    return minutes >= 0 && minutes <= kMaxSyncInterval ? minutes : 0;
}

SettingsSaved SaveSyncInterval(int minutes) {
    return Save([&](QSettings& s) { s.setValue(QStringLiteral("Sync/Interval"), minutes); });
}

}  // namespace krx
