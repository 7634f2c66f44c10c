#pragma once
// Keys that the calendar's grids and lists take, beyond the arrows, Home and
// End. The grids compare against these, and the keyboard page of the guide is
// written from the same values, so the two cannot disagree.
#include <QKeyCombination>
#include <QKeyEvent>

namespace krx::keys {

// Opens the meeting under the keyboard as a report (a day box, an agenda row).
inline constexpr QKeyCombination kOpenItem{Qt::Key_Return};
// Adds a meeting at the hour under the keyboard (day grid).
inline constexpr QKeyCombination kAddHere{Qt::Key_Insert};
// Moves the meeting under the keyboard one hour earlier or later (day grid).
inline constexpr QKeyCombination kMoveEarlier{Qt::CTRL | Qt::Key_Up};
inline constexpr QKeyCombination kMoveLater{Qt::CTRL | Qt::Key_Down};
// Steps between the meetings of the hour under the keyboard (day grid).
inline constexpr QKeyCombination kPreviousBox{Qt::Key_Left};
inline constexpr QKeyCombination kNextBox{Qt::Key_Right};
// Asks to delete the meeting under the keyboard.
inline constexpr QKeyCombination kDeleteItem{Qt::Key_Delete};
// The meeting commands of the item under the keyboard, as a right-click offers them.
inline constexpr QKeyCombination kContextMenu{Qt::SHIFT | Qt::Key_F10};

// True when `event` is `key`; Enter on the keypad counts as Return, and the
// menu key as Shift+F10.
inline bool Matches(const QKeyEvent* event, QKeyCombination key) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    int k = event->key();
    if (k == Qt::Key_Enter) k = Qt::Key_Return;
    if (k == Qt::Key_Menu && key == kContextMenu) return true;
    return k == key.key() && mods == key.keyboardModifiers();
}

}  // namespace krx::keys
