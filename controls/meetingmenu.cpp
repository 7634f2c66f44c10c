/*
 * Builds the meeting popup and runs it through the current dialogs object, passing the choice back
 * as a command id.
 */
#include "controls/meetingmenu.h"

#include <QAction>
#include <QMenu>

#include "res/dialogs.h"

namespace krx {
void FillMeetingMenu(QMenu* menu) {
    auto add = [menu](const char* text, int id) {
        // The labels are decoded as UTF-8 because one holds an ellipsis character.
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setData(id);
        return a;
    };
    add("&Add", cmd::kAdd);
    add("New &Follow-up Meeting...", cmd::kFollowUpMeeting);
    add("M&odify", cmd::kModify);
    add("&Delete", cmd::kDelete);
    add("&View", cmd::kView);
    add("&Export Meeting\u2026", cmd::kExportMeeting);
    add("Send by E-&mail...", cmd::kSendByEmail);
    menu->addSeparator();
    add("Add to Quick View", cmd::kAddToQuickView);
}

int ExecMeetingMenu(QWidget* parent, QPoint globalPos) {
    // The menu and its actions end with this call, so only the id leaves it.
    QMenu menu(parent);
    FillMeetingMenu(&menu);
    return CurrentDialogs().ExecMenu(menu, globalPos);
}

}  // namespace krx
