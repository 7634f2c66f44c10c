/*
 * Checks how the shell's settings reach the user's settings file and come back: the shortcut list,
 * the split percentages and the working directory. A test plants raw values through
 * OpenUserSettings or calls one of the savers, then reads through ReadPaneSettings, which returns
 * the percentages, fills the map it is handed and takes the records for the shortcuts from the
 * given store. The settings file is the state these tests share, so ShellTest clears it before and
 * after a test. The list-cutting test works on strings alone and needs no fixture.
 */
#include <QSettings>

#include <sys/stat.h>
#include <unistd.h>

#include "shell_fixture.h"

namespace krx::test {
namespace {

// The text is cut at CR LF pairs first and the pieces are judged afterwards. In the seventh case
// the lone CR does not cut, so the piece "A\rB" carries a control character and is dropped whole,
// leaving C. In the last case five pieces come out, and those with a slash or made of dots alone
// are dropped, leaving ok.
TEST(QuickViewList, CutAtCrLfSkippingEmptyAndUnsafePieces) {
    struct Case {
        QString stored;
        QStringList ids;
    } cases[] = {
        {"", {}},
        {"A", {"A"}},
        {"A\r\n", {"A"}},
        {"A\r\n\r\nB", {"A", "B"}},
        {"\r\nA\r\nB\r\n", {"A", "B"}},
        {"A\nB", {}},  // a bare LF is no separator, and a control character keeps it out
        {"A\rB\r\nC", {"C"}},
        {"../x\r\nok\r\na/b\r\n..\r\n.", {"ok"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitQuickViewList(c.stored), c.ids) << c.stored.toStdString();
    }
}

class SettingsTest : public ShellTest {};

TEST_F(SettingsTest, DefaultsWhenAbsent) {
    MeetingStore store([this] { return workingDirectory; });
    QuickViewMap map;
    const PaneSettings panes = ReadPaneSettings(store, map);
    EXPECT_EQ(panes.firstSplitPercent, 15);
    EXPECT_EQ(panes.secondSplitPercent, 85);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(ReadWorkingDirectory(), "");
}

TEST_F(SettingsTest, SaveAllStoresShortcutsInMapOrderAndReadsThemBack) {
    // Added in one order, stored in the map's bucket order.
    const std::string ids[] = {"2004030509021910", "2004030509000910", "2004030509010810"};
    MeetingStore store([this] { return workingDirectory; });
    // Put writes through a store object of its own, so this store reads the three files with
    // LoadAll before Lookup is asked for them.
    for (const auto& id : ids) Put(id, "T" + id);
    store.LoadAll();
    QuickViewMap map;
    for (const auto& id : ids) map.set(id, store.Lookup(id));
    SaveAllSettings(map, PaneSettings{18, 70}, "/some/dir");

    auto s = OpenUserSettings();
    EXPECT_EQ(s->value("Value/Item").toString(),
              QString("2004030509010810\r\n2004030509000910\r\n2004030509021910"));
    EXPECT_EQ(s->value("Directory/Path").toString(), "/some/dir");

    // The ids ending in 010810 and 000910 share a bucket, so a round trip swaps them: 010810 is
    // stored first and read first, then 000910 is put at the head in front of it. The id ending in
    // 021910 stays last both times.
    QuickViewMap back;
    const PaneSettings panes = ReadPaneSettings(store, back);
    EXPECT_EQ(panes.firstSplitPercent, 18);
    EXPECT_EQ(panes.secondSplitPercent, 70);
    // Read back in stored order, each new key at the head of its bucket.
    EXPECT_EQ(back.keys(), (std::vector<std::string>{"2004030509000910", "2004030509010810", "2004030509021910"}));
    EXPECT_EQ(back.find("2004030509000910")->title, "T2004030509000910");
}

// An id without a meeting file still becomes a key of the map. Code that takes a record from the
// map therefore has to ask isBlank() before it treats it as a meeting.
TEST_F(SettingsTest, ShortcutToAVanishedMeetingHoldsABlankRecord) {
    OpenUserSettings()->setValue("Value/Item", "2004030509070210");
    MeetingStore store([this] { return workingDirectory; });
    QuickViewMap map;
    ReadPaneSettings(store, map);
    ASSERT_TRUE(map.contains("2004030509070210"));
    EXPECT_TRUE(map.find("2004030509070210")->isBlank());
}

TEST_F(SettingsTest, DirectoryChangeResetsPanesAndShortcuts) {
    auto s = OpenUserSettings();
    s->setValue("Size/First", 30);
    s->setValue("Value/Item", "2004030509070210");
    s->sync();
    SaveAfterDirectoryChange("/new/Meeting Files");
    auto r = OpenUserSettings();
    EXPECT_EQ(r->value("Directory/Path").toString(), "/new/Meeting Files");
    // No default is passed to value(), so a missing key would read as 0. Getting 15 and 85 shows
    // that the defaults were written out, the second one although it was never planted.
    EXPECT_EQ(r->value("Size/First").toInt(), 15);
    EXPECT_EQ(r->value("Size/Second").toInt(), 85);
    EXPECT_EQ(r->value("Value/Item").toString(), "");
}

TEST_F(SettingsTest, TheFileIsTheNativeOne) {
    const QSettings native(QSettings::NativeFormat, QSettings::UserScope, "Halcyra", "Kestrix 4.0 Beta");
    EXPECT_EQ(UserSettingsFile(), native.fileName());
    EXPECT_EQ(OpenUserSettings()->fileName(), native.fileName());
}

// The rule for the pair is 0 <= first < second <= 100, and a pair that breaks it is replaced as a
// whole: 15 and 101 give 15 and 85. A missing or unreadable value is replaced by its own default
// before that check, so "x" and 70 become 15 and 70, which passes.
TEST_F(SettingsTest, SplitPercentagesAreUsedOnlyAsASanePair) {
    struct Case {
        QVariant first, second;
        int wantFirst, wantSecond;
    } cases[] = {
        {18, 70, 18, 70},
        {0, 100, 0, 100},
        {0, 1, 0, 1},
        {90, 10, 15, 85},           // crossed
        {50, 50, 15, 85},           // no calendar at all
        {-5, 85, 15, 85},
        {15, 101, 15, 85},
        {2000000000, 2100000000, 15, 85},
        {"x", 70, 15, 70},          // not a number: its default, then the pair is checked
        {20, QVariant(), 20, 85},   // one missing: its default
    };
    MeetingStore store([this] { return workingDirectory; });
    for (const Case& c : cases) {
        auto s = OpenUserSettings();
        // An invalid QVariant stands for a key that is left out. Without the clear, the last case
        // would still find the 70 stored by the case before it.
        s->clear();
        if (c.first.isValid()) s->setValue("Size/First", c.first);
        if (c.second.isValid()) s->setValue("Size/Second", c.second);
        s->sync();
        QuickViewMap map;
        const PaneSettings panes = ReadPaneSettings(store, map);
        EXPECT_EQ(panes.firstSplitPercent, c.wantFirst) << c.first.toString().toStdString();
        EXPECT_EQ(panes.secondSplitPercent, c.wantSecond) << c.second.toString().toStdString();
    }
}

// Ids are bytes: one that is not valid UTF-8 comes back exactly; while all
// are text the list stays a plain string.
TEST_F(SettingsTest, ShortcutIdsComeBackByteForByte) {
    MeetingStore store([this] { return workingDirectory; });
    // The literal is split because a hex escape swallows all hex digits that follow: unsplit, the
    // 0305 would become part of the E9 escape.
    const std::string odd = "2004\xE9" "0305\xFF\x80";
    QuickViewMap map;
    map.set("2004030509070210", MeetingRecord{});
    map.set(odd, MeetingRecord{});
    map.set("Caf\xC3\xA9", MeetingRecord{});
    ASSERT_TRUE(SaveAllSettings(map, PaneSettings{}, "/some/dir"));
    QuickViewMap back;
    ReadPaneSettings(store, back);
    // Both lists are sorted because reading back may change the order within a bucket.
    std::vector<std::string> keys = back.keys(), want = map.keys();
    std::sort(keys.begin(), keys.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(keys, want);

    map.remove(odd);
    ASSERT_TRUE(SaveAllSettings(map, PaneSettings{}, "/some/dir"));
    const QVariant stored = OpenUserSettings()->value("Value/Item");
    EXPECT_EQ(stored.typeId(), QMetaType::QString);
    EXPECT_EQ(stored.toString().split("\r\n").size(), 2);
    // The byte form is cut by the same rules as the text form: the empty piece, the one with a
    // bare LF and the dots go, while the stray E9 byte stays.
    EXPECT_EQ(QuickViewIds(QByteArray("A\r\n\r\nB\xE9\r\nC\nD\r\n..\r\n")), (std::vector<std::string>{"A", "B\xE9"}));
}

// A pipe (or any other non-file) where the settings file should be would
// block the program on its first read: it is refused, and a save says so.
TEST_F(SettingsTest, ASettingsPathThatIsNoRegularFileIsRefused) {
    const QString file = UserSettingsFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // mkfifo fails on a name that is already taken.
    QFile::remove(file);
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    ::alarm(20);  // a blocked read ends the test instead of hanging it
    EXPECT_FALSE(UserSettingsProblem().isEmpty());
    EXPECT_EQ(ReadWorkingDirectory(), "");
    MeetingStore store([this] { return workingDirectory; });
    QuickViewMap map;
    const PaneSettings panes = ReadPaneSettings(store, map);
    EXPECT_EQ(panes.firstSplitPercent, 15);
    const SettingsSaved saved = SaveAllSettings(map, panes, "/some/dir");
    EXPECT_FALSE(saved);
    EXPECT_TRUE(saved.reason.contains("not a regular file"));
    ::alarm(0);
    // The refused save must also leave the pipe where it was, not put a regular file in its place.
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // TearDown opens the settings again, so the pipe has to be gone by then.
    QFile::remove(file);
}

}  // namespace
}  // namespace krx::test
