#pragma once
#include <QList>
#include <QString>

namespace resgen {
// Writes a contact sheet of every N.png in `bitmaps`: enlarged three times,
// white (grey for the toolbar strip) shown as a checker so the keyed-out
// parts show, then the @2x pictures at 1.5 times.
// zoomOverride > 0 and `only` pick a closer look at some pictures.
int WriteSheet(const QString& bitmaps, const QString& out, int zoomOverride = 0, const QList<int>& only = {});
}  // namespace resgen
