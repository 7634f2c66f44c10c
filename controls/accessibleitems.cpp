/*
 * Lets assistive technology see the parts that a control paints itself as separate children. The
 * factory wraps a widget that also implements AccessibleItems; the wrapper creates an interface
 * for an item when it is first asked for and keeps its id, while names, rectangles and states are
 * fetched from the control on each call. The Announce functions send focus and reorder events and
 * do no work when nobody listens. The last functions build the spoken texts for meetings and days.
 */
#include "controls/accessibleitems.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace krx {
namespace {

// One item of a control: asks the control for everything each time, so it
// never shows stale text after the control rebuilt its items.
class AccessibleItem : public QAccessibleInterface {
public:
    AccessibleItem(QWidget* control, AccessibleItems* items, int index)
        : control_(control), items_(items), index_(index) {}

    // control_ is tested first: it turns null when the widget is destroyed, and items_ is a plain
    // pointer into that same object. The other methods that use items_ go through this test.
    bool isValid() const override { return control_ && index_ < items_->accessibleItemCount(); }
    // An item is no QObject, so clients reach it through its parent and index instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return control_ ? control_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return control_ ? QAccessible::queryAccessibleInterface(control_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
        case QAccessible::Name: return items_->accessibleItemName(index_);
        case QAccessible::Description: return items_->accessibleItemDescription(index_);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = items_->accessibleItemRect(index_);
        // The control reports rectangles in its own coordinates, while accessibility clients
        // expect screen coordinates.
        return r.isEmpty() ? QRect() : QRect(control_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        return isValid() ? items_->accessibleItemRole(index_) : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        // An item whose index is past the end reports itself invalid and nothing else, since the
        // control has no data for it.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        s.selected = items_->accessibleItemSelected(index_);
        s.focused = control_->hasFocus() && items_->accessibleCurrentItem() == index_;
        const QRect r = items_->accessibleItemRect(index_);
        // Scrolled out of the control, without an area, or in a hidden control: each of these
        // counts as not visible.
        s.invisible = r.isEmpty() || !control_->rect().intersects(r) || !control_->isVisible();
        s.offscreen = s.invisible;
        return s;
    }

private:
    QPointer<QWidget> control_;
    AccessibleItems* items_;
    int index_;
};

// The control: its items first, then its own child widgets (scroll bars).
class AccessibleItemsControl : public QAccessibleWidget {
public:
    AccessibleItemsControl(QWidget* control, AccessibleItems* items)
        : QAccessibleWidget(control, items->accessibleRole()), items_(items) {}
    // The item interfaces were registered with Qt under their ids, so they are deleted through
    // those ids.
    ~AccessibleItemsControl() override { forgetItems(0); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // A name set on the widget itself wins over the one its class supplies; the
            // description works the same way.
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? items_->accessibleName() : own;
        }
        if (t == QAccessible::Description) {
            const QString own = widget()->accessibleDescription();
            return own.isEmpty() ? items_->accessibleDescription() : own;
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return itemCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        const int n = itemCount();
        if (index < 0) return nullptr;
        // The widget's own children follow the items: with five items, index 6 is the widget's
        // child 1.
        if (index >= n) return QAccessibleWidget::child(index - n);
        return item(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        // Compares only with interfaces that already exist and creates none. An entry past the
        // current count belongs to an item that is gone, so it has no index.
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] && QAccessible::accessibleInterface(ids_[i]) == child)
                return static_cast<int>(i) < itemCount() ? static_cast<int>(i) : -1;
        const int own = QAccessibleWidget::indexOfChild(child);
        // The reverse of the shift in child: with five items, the widget's first own child is at
        // index 5.
        return own < 0 ? -1 : own + itemCount();
    }
    QAccessibleInterface* focusChild() const override {
        const int current = items_->accessibleCurrentItem();
        // The control's current item counts as focused only while the widget has the keyboard
        // focus and the index is within the items.
        if (widget()->hasFocus() && current >= 0 && current < itemCount()) return item(current);
        return QAccessibleWidget::focusChild();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = itemCount() - 1; i >= 0; --i)  // later items lie on earlier ones
            if (items_->accessibleItemRect(i).contains(local)) return item(i);
        return QAccessibleWidget::childAt(x, y);
    }

    // Drops the interfaces of items from `count` on (the control has fewer now).
    void forgetItems(int count) {
        // A negative count is treated as 0 and drops everything. The interfaces are deleted before
        // the list is cut, as their ids would be lost otherwise.
        for (std::size_t i = static_cast<std::size_t>(std::max(0, count)); i < ids_.size(); ++i)
            if (ids_[i]) QAccessible::deleteAccessibleInterface(ids_[i]);
        if (static_cast<std::size_t>(std::max(0, count)) < ids_.size()) ids_.resize(static_cast<std::size_t>(std::max(0, count)));
    }

private:
    int itemCount() const { return items_->accessibleItemCount(); }
    QAccessibleInterface* item(int index) const {
        // Callers have checked that index is not negative and is below the item count. The list
        // grows as needed, with 0 meaning "not created yet"; it is mutable because the const
        // queries create items too.
        if (ids_.size() <= static_cast<std::size_t>(index)) ids_.resize(static_cast<std::size_t>(index) + 1, 0);
        QAccessible::Id& id = ids_[static_cast<std::size_t>(index)];
        if (!id) id = QAccessible::registerAccessibleInterface(new AccessibleItem(widget(), items_, index));
        return QAccessible::accessibleInterface(id);
    }

    AccessibleItems* items_;
    mutable std::vector<QAccessible::Id> ids_;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    auto* items = dynamic_cast<AccessibleItems*>(object);
    // Returning null for other objects lets Qt go on to its other factories.
    if (!widget || !items) return nullptr;
    return new AccessibleItemsControl(widget, items);
}

}  // namespace

void InstallAccessibleItems() {
    // The initialiser of a local static runs once, so repeated calls do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

namespace {
AnnouncementListener& Listener() {
    static AnnouncementListener listener = nullptr;
    return listener;
}
void Announce(QAccessibleEvent& event) {
    // The listener gets the event first, and also when no accessibility client is active.
    if (Listener()) Listener()(&event);
    QAccessible::updateAccessibility(&event);
}
}  // namespace

AnnouncementListener InstallAnnouncementListener(AnnouncementListener listener) {
    // The previous listener is returned so that a caller can put it back later.
    AnnouncementListener before = Listener();
    Listener() = listener;
    return before;
}

void AnnounceItemFocus(QWidget* control, int index) {
    if (!control || !control->hasFocus() || index < 0) return;
    // Spares building an event that neither a client nor a listener would receive.
    if (!QAccessible::isActive() && !Listener()) return;
    QAccessibleEvent event(control, QAccessible::Focus);
    // The item index can serve as the child index because the items come before the widget's own
    // children.
    event.setChild(index);
    Announce(event);
}

void AnnounceItemsChanged(QWidget* control) {
    if (!control || (!QAccessible::isActive() && !Listener())) return;
    auto* items = dynamic_cast<AccessibleItems*>(control);
    // Surplus interfaces go before the event is sent, so a client that reacts to it does not meet
    // them. After a change from ten items to six, 6 to 9 are dropped and the rest stay, as they
    // read their data afresh.
    if (auto* iface = dynamic_cast<AccessibleItemsControl*>(QAccessible::queryAccessibleInterface(control)); iface && items)
        iface->forgetItems(items->accessibleItemCount());
    QAccessibleEvent event(control, QAccessible::ObjectReorder);
    Announce(event);
}

}  // namespace krx

#include "document/datetext.h"
#include "controls/text.h"
#include "storage/meeting.h"

namespace krx {

QString MeetingSpokenName(const MeetingRecord& record, bool withDate) {
    QStringList parts;
    const QString title = DisplayText(record.title).trimmed();
    parts << (title.isEmpty() ? QStringLiteral("No Subject") : title);
    if (record.date.isValid()) {
        const QString time = ShortTimeText(record.date);
        parts << (withDate ? ShortDateText(record.date) + QLatin1Char(' ') + time : time);
    }
    const QString venue = DisplayText(record.venue).trimmed();
    if (!venue.isEmpty()) parts << venue;
    return parts.join(QStringLiteral(", "));
}

// Zero and negative counts share the wording for none, and one gets the singular.
QString MeetingCountText(int count) {
    if (count <= 0) return QStringLiteral("no meetings");
    if (count == 1) return QStringLiteral("1 meeting");
    return QStringLiteral("%1 meetings").arg(count);
}

}  // namespace krx

namespace krx {
QString SpokenDay(const OleDateTime& date) {
    const QDate day = ToQDateTime(date).date();
    if (!day.isValid()) return {};
    const QLocale locale = QLocale::system();
    // QDate numbers the weekdays from Monday = 1, as QLocale::dayName expects, so the number
    // passes straight through. An English locale gives, for example, "Wednesday 15 March".
    return QStringLiteral("%1 %2 %3").arg(locale.dayName(day.dayOfWeek()), QString::number(day.day()),
                                          locale.standaloneMonthName(day.month()));
}
}  // namespace krx
