// The meeting sheet's lists for screen readers: each row is an item named by
// what it shows (an agenda item's time and text, a todo's text, priority and
// state, an attendee's name or a minute).
#include "editor/agendalist.h"
#include "editor/itemlistview.h"
#include "editor/stringlist.h"
#include "editor/todolist.h"
#include "document/datetext.h"
#include "controls/text.h"

namespace krx {

QRect CItemListView::itemRect(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    return rowRect(index);
}

QString CAgendaListCtrl::accessibleItemName(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    const AgendaItem& item = items_[static_cast<std::size_t>(index)];
    return ShortTimeText(item.time) + QStringLiteral(", ") + DisplayText(item.text);
}

QString CTodoListCtrl::accessibleItemName(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    const TodoItem& item = items_[static_cast<std::size_t>(index)];
    static const char* const priorities[] = {"high priority", "medium priority", "low priority"};
    const QString priority = item.priority >= 0 && item.priority <= 2 ? QString::fromLatin1(priorities[item.priority])
                                                                      : QStringLiteral("no priority");
    return QStringLiteral("%1, %2, %3").arg(DisplayText(item.text), priority,
                                            item.done ? QStringLiteral("done") : QStringLiteral("open"));
}

QString CTextListCtrl::accessibleItemName(int index) const {
    if (index < 0 || index >= rowCount()) return {};
    return DisplayText(texts_[static_cast<std::size_t>(index)]);
}

}  // namespace krx
