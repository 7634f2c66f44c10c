#include <QSettings>

#include "shell_fixture.h"

namespace krx::test {
namespace {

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
    for (const auto& id : ids) Put(id, "T" + id);
    store.LoadAll();
    QuickViewMap map;
    for (const auto& id : ids) map.set(id, store.Lookup(id));
    SaveAllSettings(map, PaneSettings{18, 70}, "/some/dir");

    auto s = OpenUserSettings();
    EXPECT_EQ(s->value("Value/Item").toString(),
              QString("2004030509010810\r\n2004030509000910\r\n2004030509021910"));
    EXPECT_EQ(s->value("Directory/Path").toString(), "/some/dir");

    QuickViewMap back;
    const PaneSettings panes = ReadPaneSettings(store, back);
    EXPECT_EQ(panes.firstSplitPercent, 18);
    EXPECT_EQ(panes.secondSplitPercent, 70);
    // Read back in stored order, each new key at the head of its bucket.
    EXPECT_EQ(back.keys(), (std::vector<std::string>{"2004030509000910", "2004030509010810", "2004030509021910"}));
    EXPECT_EQ(back.find("2004030509000910")->title, "T2004030509000910");
}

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
    EXPECT_EQ(r->value("Size/First").toInt(), 15);
    EXPECT_EQ(r->value("Size/Second").toInt(), 85);
    EXPECT_EQ(r->value("Value/Item").toString(), "");
}

}  // namespace
}  // namespace krx::test
