#pragma once
// The state of the Caps, Num and Scroll Lock keys, for the status bar.
#include <QLabel>
#include <array>
#include <optional>

namespace krx {

struct LockKeys {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The lock keys as the keyboard's indicators show them, where the platform
// lets the program read them (X11, through XKB); nothing elsewhere
// (Wayland, offscreen).
std::optional<LockKeys> ReadLockKeys();

// The CAP, NUM and SCRL panes: lit while their key is on, greyed while it is
// off, and hidden when the state cannot be read, rather than shown dead.
void ShowLockKeys(const std::array<QLabel*, 3>& panes, const std::optional<LockKeys>& keys);

}  // namespace krx
