/*
 * Reads the three lock keys from the X server's keyboard indicators and shows them in status
 * panes. Without X11 or its keyboard extension there is no reading, which is kept apart from "all
 * off": the panes are then hidden instead of greyed.
 */
#include "shell/lockkeys.h"

#include <QGuiApplication>

#if defined(KRX_HAVE_XKB)
#include <QtGui/qguiapplication_platform.h>
// After every Qt header: the X11 headers define macros (None, Bool, Status)
// that clash with Qt's names.
#include <X11/XKBlib.h>
#endif

namespace krx {

#if defined(KRX_HAVE_XKB) && QT_CONFIG(xcb)
namespace {
bool IndicatorOn(Display* display, const char* name) {
    Bool on = False;
    // The last argument asks only for an existing atom, so a name the server does not know gives
    // None, and the key counts as off.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on;
}
}  // namespace

std::optional<LockKeys> ReadLockKeys() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return std::nullopt;
    // Both calls take the wanted version and write back the one found, so these must start from
    // the header's values.
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbLibraryVersion(&major, &minor)) return std::nullopt;
    int opcode = 0, event = 0, error = 0;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) return std::nullopt;
    LockKeys keys;
    keys.caps = IndicatorOn(display, "Caps Lock");
    keys.num = IndicatorOn(display, "Num Lock");
    keys.scroll = IndicatorOn(display, "Scroll Lock");
    return keys;
}
#else
std::optional<LockKeys> ReadLockKeys() { return std::nullopt; }
#endif

void ShowLockKeys(const std::array<QLabel*, 3>& panes, const std::optional<LockKeys>& keys) {
    // Testing `keys` first avoids reading an empty optional; the values are then false.
    const bool on[3] = {keys && keys->caps, keys && keys->num, keys && keys->scroll};
    for (int i = 0; i < 3; ++i) {
        // A null pane is skipped, so callers may leave some out.
        if (!panes[i]) continue;
        panes[i]->setVisible(keys.has_value());
        panes[i]->setEnabled(on[i]);
    }
}

}  // namespace krx
