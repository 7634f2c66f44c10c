/*
 * Shows the Quick View entries in a scrolling column and turns clicks and keys into calls on the
 * QuickViewActions it was given. QuickViewEntries holds the list; a change to its length goes
 * through EntriesChanged, which brings the current entry, the scroll range and the screen back
 * into step. Mouse and keyboard meet in ActivateEntry for opening an entry and in RemoveRemembered
 * for removing a shortcut. The pane only reads the map: a removal is asked of the owner, and the
 * list is then built again from the map.
 */
#include "panes/rightlistview.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "controls/fixedrows.h"
#include "res/bitmapids.h"
#include "res/commandids.h"
#include "res/dialogs.h"
#include "res/strings.h"
#include "panes/sidepane.h"

namespace krx {

// The list stays empty until InitialUpdate. The map is held by pointer and read without a null
// check, so it must exist and outlive its use here.
CRightListView::CRightListView(const QuickViewMap* quickView, QuickViewActions actions, int layoutWidth,
                               QWidget* parent)
    : CDrawnView(parent),
      quickView_(quickView),
      actions_(std::move(actions)),
      pictures_(LoadImageList(bmp::kQuickViewPictures, rightpane::kPictureWidth)),
      columnWidth_(layoutWidth / 7) {
    // A click takes no focus and shows no selection.
    SetUpSidePane(this);
}

// ---- entries ----------------------------------------------------------------

void CRightListView::InitialUpdate() {
    entries_.Reset(*quickView_);
    EntriesChanged();
}

void CRightListView::RebuildShortcuts() {
    entries_.RebuildShortcuts(*quickView_);
    EntriesChanged();
}

void CRightListView::AppendShortcut(const std::string& id) {
    entries_.AppendShortcut(id, *quickView_);
    EntriesChanged();
}

void CRightListView::UpdateShortcut(const std::string& id) {
    // The number of entries is unchanged, so a repaint is enough and the scroll range can stay.
    if (entries_.UpdateShortcut(id, *quickView_)) viewport()->update();
}

void CRightListView::ShowExportEntry() {
    if (entries_.ShowExport()) EntriesChanged();
}

void CRightListView::HideExportEntry() {
    if (entries_.HideExport()) EntriesChanged();
}

void CRightListView::EntriesChanged() {
    // Keeps the keyboard's entry inside a list that has shrunk: 5 becomes 4 when five entries are
    // left. The inner max keeps the upper bound at 0 for an empty list, since clamp needs bounds
    // in order.
    current_ = std::clamp(current_, 0, std::max(0, entries_.count() - 1));
    setRowScrollRange(FixedRows{rightpane::kEntryHeight, entries_.count()});
    viewport()->update();
    AnnounceItemsChanged(this);
}

// ---- drawing ----------------------------------------------------------------

void CRightListView::resizeEvent(QResizeEvent* event) {
    CDrawnView::resizeEvent(event);
    columnWidth_ = viewport()->width();  // the column follows the pane
    // The entries are the same, but the scroll range has to be set again for the new size.
    EntriesChanged();
}

void CRightListView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    p.setPen(Qt::black);
    const QRect dirty = event->rect();
    for (int i = 0; i < entries_.count(); ++i) {
        const rightpane::EntryLayout l = rightpane::LayoutEntry(i, topIndex(), columnWidth_);
        // The fill is 89 pixels tall; adding its unpainted bottom row tests the entry's full 90
        // against the area to repaint.
        if (!l.fill.adjusted(0, 0, 0, 1).intersects(dirty)) continue;
        p.fillRect(l.fill, Qt::white);
        p.drawText(l.caption, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, entries_.captionOf(i));
        const int picture = entries_.pictureOf(i);
        // A negative number means that the entry has no picture.
        if (picture >= 0) pictures_.draw(p, picture, l.picture);
    }
    paintFocusMarker(p, current_, QMargins(2, 2, 3, 3));
}

// ---- mouse ------------------------------------------------------------------

// A click counts where the button went down, once it comes up again.
void CRightListView::mousePressEvent(QMouseEvent* event) {
    // Only the left button is remembered until its release; the right button opens the menu at
    // once, on the press. Below the last entry this is -1, which both paths ignore.
    const int entry = rightpane::EntryAt(event->position().toPoint().y(), topIndex(), entries_.count());
    if (event->button() == Qt::LeftButton) pressedEntry_ = entry;
    if (event->button() == Qt::RightButton) ContextMenuAt(entry, event->globalPosition().toPoint());
}

void CRightListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int entry = pressedEntry_;
    // Cleared before the entry is activated, because that may open a dialog. A release with no
    // remembered press passes -1 and does nothing. Where the button comes up is not looked at.
    pressedEntry_ = -1;
    ActivateEntry(entry);
}

// ---- keyboard ---------------------------------------------------------------

void CRightListView::SetCurrent(int index) {
    // Without entries the upper bound below would be -1, which clamp does not allow.
    if (entries_.count() == 0) return;
    // Callers may step past either end: Up on entry 0 passes -1 and stays on 0.
    current_ = std::clamp(index, 0, entries_.count() - 1);
    // Bring it into view by whole entries.
    scrollRowIntoView(current_, FixedRows{rightpane::kEntryHeight, entries_.count()}.wholeRowsIn(viewport()->height()));
    viewport()->update();
    AnnounceItemFocus(this, current_);
}

bool CRightListView::navigationKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up: SetCurrent(current_ - 1); return true;
    case Qt::Key_Down: SetCurrent(current_ + 1); return true;
    case Qt::Key_Home: SetCurrent(0); return true;
    case Qt::Key_End: SetCurrent(entries_.count() - 1); return true;
    default: return false;
    }
}

bool CRightListView::itemKey(QKeyEvent* event) {
    // F10 counts only with Shift as its sole modifier.
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: ActivateEntry(current_); break;
    case Qt::Key_Delete:
        // Straight to the question, as choosing Remove from the menu.
        if (current_ < entries_.count() && !entries_.isFixed(current_)) {
            // RemoveRemembered takes its target from rightClicked_, so the keyboard has to set it
            // as the menu does. On a fixed entry Delete does nothing, yet the key still counts as
            // handled.
            rightClicked_ = current_;
            RemoveRemembered();
        }
        break;
    default:
        if (!menuKey) return false;
        ContextMenuAt(current_, viewport()->mapToGlobal(itemRect(current_).center()));
        break;
    }
    return true;
}

// Opens entries for both the mouse and the keyboard. The first three are known by index alone, but
// index 3 is the export entry only while that is shown; otherwise it falls through to the
// shortcuts.
void CRightListView::ActivateEntry(int index) {
    if (index < 0 || index >= entries_.count()) return;
    auto call = [](const std::function<void()>& f) {
        if (f) f();
    };
    if (index == 0) return call(actions_.quickAdd);
    if (index == 1) return call(actions_.help);
    if (index == 2) {
        // Exit is the one entry that asks first; any answer but Yes leaves the program running.
        if (CurrentDialogs().Message(KrxString(str::kConfirmClose), MessageKind::Confirm, this) == MessageAnswer::Yes)
            call(actions_.exit);
        return;
    }
    if (index == rightpane::kExportIndex && entries_.exportShown()) return call(actions_.exportMeeting);
    const QuickViewEntry& entry = entries_.at(index);
    if (entry.shortcut && actions_.view) actions_.view(entry.id);
}

void CRightListView::ContextMenuAt(int index, QPoint globalPos) {
    // Fixed entries, the export entry among them, have no menu, and neither has the empty space
    // below the list.
    if (index < 0 || index >= entries_.count() || entries_.isFixed(index)) return;
    // Stored before the menu runs, because RemoveRemembered reads it afterwards.
    rightClicked_ = index;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Remove"))->setData(cmd::kRemoveShortcut);
    if (CurrentDialogs().ExecMenu(menu, globalPos) == cmd::kRemoveShortcut) RemoveRemembered();
}

// Asks the user, then checks the remembered index again before using it, since the list may have
// become shorter or index 3 may now be the export entry.
void CRightListView::RemoveRemembered() {
    if (CurrentDialogs().Message(KrxString(str::kConfirmRemoveShortcut), MessageKind::Confirm, this) !=
        MessageAnswer::Yes)
        return;
    // The entries may have changed while the menu was open.
    if (rightClicked_ < 0 || rightClicked_ >= entries_.count() || !entries_.at(rightClicked_).shortcut) return;
    // A copy, because the callback or the rebuild may replace the entries, and a reference into
    // them would then dangle.
    const std::string id = entries_.at(rightClicked_).id;
    if (actions_.remove) actions_.remove(id);
    // The shortcut disappears only if the callback took it out of the map; otherwise the rebuild
    // lists it again. The current index stays where it is, so it lands on the entry that moved up,
    // or on the new last one.
    RebuildShortcuts();
}

}  // namespace krx
