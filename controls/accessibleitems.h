#pragma once
// Custom-drawn controls paint their rows, cells and boxes themselves, so
// assistive technology sees no children in them. A control that implements
// AccessibleItems describes its items here, and the factory installed by
// InstallAccessibleItems() turns that into an accessible object with one
// child per item (names, roles, places on screen, which item has the keyboard).
#include <QAccessible>
#include <QRect>
#include <QString>

class QWidget;

namespace krx {

class AccessibleItems {
public:
    virtual ~AccessibleItems() = default;

    // The control as a whole.
    virtual QAccessible::Role accessibleRole() const { return QAccessible::List; }
    virtual QString accessibleName() const = 0;
    // How to work it from the keyboard, read after the name.
    virtual QString accessibleDescription() const { return {}; }

    // Its items, 0 .. count - 1, in reading order.
    virtual int accessibleItemCount() const = 0;
    virtual QString accessibleItemName(int index) const = 0;
    virtual QString accessibleItemDescription(int) const { return {}; }
    virtual QAccessible::Role accessibleItemRole(int) const { return QAccessible::ListItem; }
    // Where the item lies, in the control's own coordinates (empty: not on screen).
    virtual QRect accessibleItemRect(int index) const = 0;
    // The item the keyboard is on, -1 for none.
    virtual int accessibleCurrentItem() const = 0;
    virtual bool accessibleItemSelected(int index) const { return index == accessibleCurrentItem(); }
};

// Registers the factory once; every control that implements AccessibleItems
// calls it from its constructor.
void InstallAccessibleItems();

// Tells assistive technology that the keyboard moved to item `index` of
// `control` (only while the control has the focus; nothing when no reader
// listens).
void AnnounceItemFocus(QWidget* control, int index);
// Tells it that the items of `control` were built anew.
void AnnounceItemsChanged(QWidget* control);

// Sees every announcement before it goes to the platform's bridge, also when
// no reader is listening (tests, and a platform without a bridge). Returns the
// listener it replaces.
using AnnouncementListener = void (*)(QAccessibleEvent* event);
AnnouncementListener InstallAnnouncementListener(AnnouncementListener listener);

}  // namespace krx

namespace krx {
struct MeetingRecord;
// What a meeting is called to a screen reader: its title, its time and its
// venue, as in "Budget review, 9:30 AM, Room 4" (`withDate` puts the short
// date before the time). A blank title reads "No Subject".
QString MeetingSpokenName(const MeetingRecord& record, bool withDate = false);
// "no meetings", "1 meeting", "3 meetings".
QString MeetingCountText(int count);
}  // namespace krx

namespace krx {
class OleDateTime;
// A day as it is spoken: "Tuesday 15 December" (names in the system locale).
QString SpokenDay(const OleDateTime& date);
}  // namespace krx
