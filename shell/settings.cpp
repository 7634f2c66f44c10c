#include "shell/settings.h"

#include <QFile>
#include <QSettings>

#include "controls/text.h"

namespace krx {
namespace {

const QString kPath = QStringLiteral("Directory/Path");
const QString kFirst = QStringLiteral("Size/First");
const QString kSecond = QStringLiteral("Size/Second");
const QString kItem = QStringLiteral("Value/Item");

int ReadInt(QSettings& s, const QString& key, int fallback) {
    bool ok = false;
    const int v = s.value(key, fallback).toInt(&ok);
    return ok ? v : fallback;
}

}  // namespace

std::unique_ptr<QSettings> OpenUserSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Halcyra"), QStringLiteral("Kestrix 4.0 Beta"));
}

std::string ReadWorkingDirectory() {
    auto s = OpenUserSettings();
    return QFile::encodeName(s->value(kPath, QString()).toString()).toStdString();
}

QStringList SplitQuickViewList(const QString& stored) {
    QStringList ids;
    for (const QString& piece : stored.split(QStringLiteral("\r\n"))) {
        if (piece.isEmpty()) continue;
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

PaneSettings ReadPaneSettings(const MeetingStore& store, QuickViewMap& quickView) {
    auto s = OpenUserSettings();
    for (const QString& id : SplitQuickViewList(s->value(kItem, QString()).toString())) {
        const std::string key = StoredText(id);
        quickView.set(key, store.Lookup(key));
    }
    PaneSettings panes;
    panes.firstSplitPercent = ReadInt(*s, kFirst, kDefaultFirstSplit);
    panes.secondSplitPercent = ReadInt(*s, kSecond, kDefaultSecondSplit);
    return panes;
}

void SaveAllSettings(const QuickViewMap& quickView, const PaneSettings& panes,
                     const std::string& workingDirectory) {
    auto s = OpenUserSettings();
    s->setValue(kItem, JoinQuickViewKeys(quickView));
    s->setValue(kFirst, panes.firstSplitPercent);
    s->setValue(kSecond, panes.secondSplitPercent);
    s->setValue(kPath, QFile::decodeName(QByteArray::fromStdString(workingDirectory)));
    s->sync();
}

void SaveAfterDirectoryChange(const std::string& workingDirectory) {
    auto s = OpenUserSettings();
    s->setValue(kPath, QFile::decodeName(QByteArray::fromStdString(workingDirectory)));
    s->setValue(kFirst, kDefaultFirstSplit);
    s->setValue(kSecond, kDefaultSecondSplit);
    s->setValue(kItem, QString());
    s->sync();
}

}  // namespace krx
