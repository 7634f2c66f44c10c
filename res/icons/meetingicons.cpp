/*
 * Scales of 2 and above share the @2x strip.
 */
#include "res/icons/meetingicons.h"

namespace krx {

QString MeetingIconStripPath(int scale) {
    return scale >= 2 ? QStringLiteral(":/bitmaps/141@2x.png") : QStringLiteral(":/bitmaps/141.png");
}

}  // namespace krx
