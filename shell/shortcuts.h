#pragma once
// The program's keys in one table: the frame binds its commands' keys from
// it, the grids take theirs from controls/gridkeys.h, which the table quotes,
// and the guide's shortcuts page and the Help menu's "Keyboard Shortcuts" are
// written from it, so what the program does and what the guide says agree.
#include <QKeySequence>
#include <QString>
#include <vector>

class QAction;

namespace krx {

struct ShortcutEntry {
    QKeySequence keys;
    // The frame's command the keys run (its QAction's shortcut, or a
    // shortcut of the frame's own); 0 for keys a control takes itself.
    int command = 0;
    const char* where;  // "Everywhere", "Day grid", ...
    const char* what;
};

const std::vector<ShortcutEntry>& Shortcuts();
// The keys of `command` in the table (empty when it has none).
QKeySequence ShortcutOf(int command);
// The shortcuts page of the guide as HTML.
QString ShortcutsPageHtml();

}  // namespace krx
