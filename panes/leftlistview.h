#pragma once
// The navigation pane: five picture entries (Agenda, Day, Week, Month,
// Todos), one under the other; a click on entry k asks for the k-th of them.
#include <functional>

#include "controls/drawnview.h"
#include "controls/imagelist.h"
#include "controls/layoutsize.h"

namespace krx {

// Entry geometry, shared by painting and clicks. Rectangles are edge
// coordinates (right and bottom one past the last pixel).
namespace leftpane {
inline constexpr int kEntryCount = 5;
inline constexpr int kEntryHeight = 90;
inline constexpr int kPictureWidth = 32;
inline constexpr int kPictureTop = 10;

struct EntryLayout {
    QRect fill;      // white; the entry's bottom pixel row stays unpainted
    QPoint picture;  // top-left corner of the entry's picture
};
// Entry `index` with `topIndex` scrolled off above, in a column `width` wide.
EntryLayout LayoutEntry(int index, int topIndex, int width);
// The entry under client y, or -1 below the last one.
int EntryAt(int y, int topIndex);
// How many entries can be scrolled off the top for a client `height`.
int MaxTopIndex(int height);
// The dotted frame that shows the keyboard's entry while the pane has the
// focus: 3 pixels inside the entry's fill.
QRect FocusFrame(int index, int topIndex, int width);
// The entry the keyboard moves to from `entry` with `key` (Up, Down, Home,
// End); `entry` itself for any other key.
int EntryAfterKey(int entry, int key);
}  // namespace leftpane

class CLeftListView : public CDrawnView {
    Q_OBJECT
public:
    using SwitchModeFn = std::function<void(int mode)>;
    // `switchMode` is called with the entry, 0..4; `layoutWidth` is the frame's layout
    // width, whose seventh is the column's width until the first resize.
    explicit CLeftListView(SwitchModeFn switchMode, int layoutWidth = kDefaultLayoutWidth, QWidget* parent = nullptr);

    int columnWidth() const { return columnWidth_; }
    int topIndex() const { return scrollValue(); }
    // The entry the keyboard is on: Up and Down move it, Enter and Space
    // switch to its mode.
    int keyboardEntry() const { return keyboardEntry_; }

    // AccessibleItems: the five entries, named after their views.
    QString accessibleName() const override { return QStringLiteral("Calendar views"); }
    QString accessibleDescription() const override {
        return QStringLiteral("Up and Down choose a view; Enter shows it");
    }
    int accessibleItemCount() const override { return leftpane::kEntryCount; }
    QString accessibleItemName(int index) const override;
    QAccessible::Role accessibleItemRole(int) const override { return QAccessible::PageTab; }
    int accessibleCurrentItem() const override { return keyboardEntry_; }
    bool accessibleItemSelected(int) const override { return false; }

protected:
    QRect itemRect(int index) const override;
    // Enter and Space switch to the keyboard's mode; Up, Down, Home and End move it.
    bool itemKey(QKeyEvent* event) override;
    bool navigationKey(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SwitchModeFn switchMode_;
    ImageList pictures_;
    int columnWidth_;
    int pressedEntry_ = -1;
    int keyboardEntry_ = 0;
};

}  // namespace krx
