#pragma once
// The application's icon at every size it is drawn in.
#include <QIcon>

namespace krx {

// The name of the desktop entry, the AppStream component and the icon.
inline constexpr char kDesktopFileName[] = "org.halcyra.Kestrix";

QIcon AppIcon();

}  // namespace krx
