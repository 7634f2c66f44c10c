#pragma once
// The Quick View pane: the fixed entries ("QuickAdd", "Help", "Exit"), the
// "Export Meeting" entry while a report is shown, then one shortcut per
// meeting of the QuickViewMap, each a 90-pixel entry with its picture and
// caption. A click on a shortcut shows that meeting as a report.
#include <functional>
#include <string>

#include "controls/drawnview.h"
#include "controls/imagelist.h"
#include "controls/layoutsize.h"
#include "panes/quickviewentries.h"
#include "storage/meetingmap.h"

namespace krx {

// What the pane asks of the program; an unset function does nothing.
struct QuickViewActions {
    std::function<void()> quickAdd;     // "QuickAdd": the quick-add sheet
    std::function<void()> help;         // "Help": the help file
    std::function<void()> exit;         // "Exit", once the user said Yes
    std::function<void()> exportMeeting;  // "Export Meeting": the meeting the report shows
    std::function<void(const std::string& id)> view;    // a shortcut: show its meeting
    std::function<void(const std::string& id)> remove;  // Remove: take `id` out of the map
};

class CRightListView : public CDrawnView {
    Q_OBJECT
public:
    // `quickView` is the frame's map, which the pane lists and never changes
    // itself; `layoutWidth` is the frame's layout width, whose seventh is the
    // column's width until the first resize.
    CRightListView(const QuickViewMap* quickView, QuickViewActions actions, int layoutWidth = kDefaultLayoutWidth,
                   QWidget* parent = nullptr);

    // The fixed entries plus every shortcut of the map (once, while the frame is built).
    void InitialUpdate();
    void RebuildShortcuts();
    void AppendShortcut(const std::string& id);
    void UpdateShortcut(const std::string& id);
    void ShowExportEntry();
    void HideExportEntry();

    const QuickViewEntries& entries() const { return entries_; }
    bool exportShown() const { return entries_.exportShown(); }
    int firstShortcutIndex() const { return entries_.firstShortcutIndex(); }
    int count() const { return entries_.count(); }
    int columnWidth() const { return columnWidth_; }
    int topIndex() const { return scrollValue(); }

    // A click on entry `index` (what a left click there does).
    void ActivateEntry(int index);
    // A right click on entry `index` at `globalPos`: the Remove menu for a shortcut.
    void ContextMenuAt(int index, QPoint globalPos);
    // The entry the keys act on while the pane has the keyboard (F6 or Tab
    // bring it here): a dotted frame marks it then, and only then.
    int currentEntry() const { return current_; }

    // AccessibleItems: each entry, named by its whole caption (rightlistaccess.cpp).
    QString accessibleName() const override { return QStringLiteral("Quick View"); }
    QString accessibleDescription() const override {
        return QStringLiteral("Up and Down choose an entry; Enter opens it, Delete removes a shortcut");
    }
    int accessibleItemCount() const override { return entries_.count(); }
    QString accessibleItemName(int index) const override;
    QString accessibleItemDescription(int index) const override;
    int accessibleCurrentItem() const override { return entries_.count() ? current_ : -1; }
    bool accessibleItemSelected(int) const override { return false; }

protected:
    QRect itemRect(int index) const override;
    // Enter, Space, Delete and the menu key on the current entry; Up, Down,
    // Home and End move it.
    bool itemKey(QKeyEvent* event) override;
    bool navigationKey(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void EntriesChanged();
    void RemoveRemembered();
    void SetCurrent(int index);

    const QuickViewMap* quickView_;
    QuickViewActions actions_;
    QuickViewEntries entries_;
    ImageList pictures_;
    int columnWidth_;
    int pressedEntry_ = -1;
    int rightClicked_ = -1;  // the entry of the last context menu
    int current_ = 0;
};

}  // namespace krx
