#pragma once
// The Quick View pane without a window: its entries, which of them are
// fixed, the picture and caption of each, and where each lies. The pane
// paints and routes clicks through these; tests call them directly.
#include <QPoint>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "storage/meetingmap.h"

namespace krx {

namespace rightpane {
inline constexpr int kEntryHeight = 90;
inline constexpr int kPictureWidth = 32;
inline constexpr int kPictureTop = 10;
inline constexpr int kCaptionTop = 65;     // the caption's band, from the entry's top
inline constexpr int kCaptionBottom = 85;
inline constexpr int kFixedEntries = 3;    // "QuickAdd", "Help", "Exit"
inline constexpr int kExportIndex = 3;     // "Export Meeting", while a report is shown
inline constexpr int kFirstIconPicture = 4;  // picture 4 + i is meeting icon i
inline constexpr int kCaptionKeep = 14;    // a longer caption keeps this many characters...
inline constexpr int kCaptionMax = 15;     // ...once it is longer than this

struct EntryLayout {
    QRect fill;      // white; the entry's bottom pixel row stays unpainted
    QPoint picture;  // top-left corner of the picture
    QRect caption;   // the band the caption is centred in
};
// Entry `index` with `topIndex` entries scrolled off above, in a column `width` wide.
EntryLayout LayoutEntry(int index, int topIndex, int width);
// The entry under client y, or -1 when there is none of `count` entries there.
int EntryAt(int y, int topIndex, int count);
// A title longer than 15 characters shows its first 14 and "..." (characters,
// not bytes or UTF-16 units).
QString Caption(const QString& title);
}  // namespace rightpane

struct QuickViewEntry {
    QString text;
    bool shortcut = false;  // a meeting shortcut (the entries below hold one)
    std::string id;         // the key under which the QuickViewMap holds it
    int iconIndex = 0;
};

class QuickViewEntries {
public:
    // The fixed entries, then every shortcut of `map` in its order; no export entry.
    void Reset(const QuickViewMap& map);
    // Drops every shortcut entry and lists `map` again.
    void RebuildShortcuts(const QuickViewMap& map);
    // Appends the shortcut held under `id` (a blank record's when the map
    // holds none there); nothing while the map is empty. An id that is listed
    // already is not listed twice: the shortcuts are listed again instead.
    void AppendShortcut(const std::string& id, const QuickViewMap& map);
    // Takes the caption and picture of the shortcut held under `id` from
    // `map` again; false when it is not listed.
    bool UpdateShortcut(const std::string& id, const QuickViewMap& map);
    // The "Export Meeting" entry at index 3; false when nothing changed.
    bool ShowExport();
    bool HideExport();

    bool exportShown() const { return exportShown_; }
    int firstShortcutIndex() const { return exportShown_ ? rightpane::kExportIndex + 1 : rightpane::kFixedEntries; }
    int count() const { return static_cast<int>(entries_.size()); }
    const QuickViewEntry& at(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    // The fixed entries: below 3, and 3 while the export entry is shown.
    bool isFixed(int index) const { return index >= 0 && index < firstShortcutIndex(); }
    // The picture of entry `index` in strip 157; -1 for none.
    int pictureOf(int index) const;
    // The text drawn under the picture.
    QString captionOf(int index) const { return rightpane::Caption(at(index).text); }

private:
    std::vector<QuickViewEntry> entries_;
    bool exportShown_ = false;
};

}  // namespace krx
