/*
 * Keeps the Quick View pane's list of entries and works out where each is drawn, without needing a
 * window. Reset fills the list with the fixed entries and then the map's shortcuts, and the other
 * calls edit that list in place. The export entry, when present, sits between the two groups, so
 * exportShown_ must agree with the list: it decides where the shortcuts begin and which indexes
 * count as fixed.
 */
#include "panes/quickviewentries.h"

#include <QList>
#include <algorithm>

#include "controls/fixedrows.h"
#include "controls/text.h"

namespace krx {
namespace rightpane {

EntryLayout LayoutEntry(int index, int topIndex, int width) {
    // Entry 4 with one entry scrolled off starts at 360 - 90 = 270; an entry scrolled off above
    // gets a negative top.
    const int top = index * kEntryHeight - topIndex * kEntryHeight;
    EntryLayout l;
    l.fill = QRect(0, top, width, kEntryHeight - 1);
    l.picture = QPoint((width - kPictureWidth) / 2, top + kPictureTop);
    l.caption = QRect(0, top + kCaptionTop, width, kCaptionBottom - kCaptionTop);
    return l;
}

int EntryAt(int y, int topIndex, int count) {
    // With one entry scrolled off, y = -10 would otherwise mean content pixel 80, which lies in
    // entry 0.
    if (y < 0) return -1;
    return FixedRows{kEntryHeight, count}.at(y, topIndex * kEntryHeight);
}

QString Caption(const QString& title) {
    // Counting in UCS-4 keeps the cut from splitting a surrogate pair. A title of 15 characters is
    // returned whole; one of 16 keeps 14 and gains the dots.
    const QList<uint> characters = title.toUcs4();
    if (characters.size() <= kCaptionMax) return title;
    const QList<uint> kept = characters.mid(0, kCaptionKeep);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size()) +
           QStringLiteral("...");
}

}  // namespace rightpane

namespace {
QuickViewEntry Fixed(const QString& text) { return {text, false, {}, 0}; }

// The text keeps the whole title; captionOf shortens it only for drawing, so screen readers can
// still be given all of it.
QuickViewEntry Shortcut(const std::string& id, const MeetingRecord& record) {
    return {DisplayText(record.title), true, id, record.iconIndex};
}
}  // namespace

void QuickViewEntries::Reset(const QuickViewMap& map) {
    entries_.clear();
    // Left true, this would make isFixed take the first shortcut, at index 3, for a fixed entry.
    exportShown_ = false;
    for (const char* text : {"QuickAdd", "Help", "Exit"}) entries_.push_back(Fixed(QString::fromLatin1(text)));
    RebuildShortcuts(map);
}

void QuickViewEntries::RebuildShortcuts(const QuickViewMap& map) {
    // Cuts the list back to its first 3 entries, or 4 with the export entry. The minimum stops
    // resize from padding a shorter list with blank entries.
    entries_.resize(static_cast<std::size_t>(std::min(count(), firstShortcutIndex())));
    map.forEach([this](std::string_view id, const MeetingRecord& r) { entries_.push_back(Shortcut(std::string(id), r)); });
}

void QuickViewEntries::AppendShortcut(const std::string& id, const QuickViewMap& map) {
    if (map.empty()) return;
    const bool listed = std::any_of(entries_.begin(), entries_.end(),
                                    [&](const QuickViewEntry& e) { return e.shortcut && e.id == id; });
    if (listed) {
        RebuildShortcuts(map);
        return;
    }
    const MeetingRecord* held = map.find(id);
    entries_.push_back(Shortcut(id, held ? *held : MeetingRecord{}));
}

// Replaces entries in place, so the count, the order and every index stay as they were.
bool QuickViewEntries::UpdateShortcut(const std::string& id, const QuickViewMap& map) {
    const MeetingRecord* held = map.find(id);
    bool found = false;
    for (QuickViewEntry& entry : entries_) {
        if (!entry.shortcut || entry.id != id) continue;
        entry = Shortcut(id, held ? *held : MeetingRecord{});
        found = true;
    }
    return found;
}

bool QuickViewEntries::ShowExport() {
    // The insertion at index 3 needs the three fixed entries to be there already.
    if (exportShown_ || count() < rightpane::kFixedEntries) return false;
    entries_.insert(entries_.begin() + rightpane::kExportIndex, Fixed(QStringLiteral("Export Meeting")));
    exportShown_ = true;
    return true;
}

bool QuickViewEntries::HideExport() {
    // Only the export entry may go: index 3 is a shortcut while it is absent.
    if (!exportShown_) return false;
    entries_.erase(entries_.begin() + rightpane::kExportIndex);
    exportShown_ = false;
    return true;
}

int QuickViewEntries::pictureOf(int index) const {
    if (index < 0 || index >= count()) return -1;
    // A fixed entry's index is also its picture, the export entry's 3 included. A shortcut's
    // picture depends on its icon and not on its place: icon 2 gives picture 4 + 2 = 6.
    if (isFixed(index)) return index;
    const QuickViewEntry& e = at(index);
    return e.shortcut ? rightpane::kFirstIconPicture + e.iconIndex : -1;
}

}  // namespace krx
