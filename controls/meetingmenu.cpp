#include "controls/meetingmenu.h"

#include <QAction>
#include <QMenu>

namespace krx {
namespace {
MenuHandler& Handler() {
    static MenuHandler handler;
    return handler;
}
}  // namespace

void FillMeetingMenu(QMenu* menu) {
    auto add = [menu](const char* text, int id) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setData(id);
        return a;
    };
    add("&Add", cmd::kAdd);
    add("M&odify", cmd::kModify);
    add("&Delete", cmd::kDelete);
    add("&View", cmd::kView);
    menu->addSeparator();
    add("Add to Quick View", cmd::kAddToQuickView);
}

int ExecMeetingMenu(QWidget* parent, QPoint globalPos) {
    if (Handler()) return Handler()(globalPos);
    QMenu menu(parent);
    FillMeetingMenu(&menu);
    QAction* chosen = menu.exec(globalPos);
    return chosen ? chosen->data().toInt() : 0;
}

void SetMeetingMenuHandler(MenuHandler handler) { Handler() = std::move(handler); }

}  // namespace krx
