// The meeting sheet's self-drawn lists through the accessibility API: every
// row is a named item, and the current row is the one with the keyboard.
#include <QAccessible>
#include <QApplication>
#include <gtest/gtest.h>

#include "editor/agendalist.h"
#include "editor/stringlist.h"
#include "editor/todolist.h"
#include "storage/oledate.h"

namespace krx {
namespace {

QStringList Names(QWidget* list) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i)
        if (iface->child(i)->role() == QAccessible::ListItem) names << iface->child(i)->text(QAccessible::Name);
    return names;
}

TEST(ItemListAccess, RowsAreNamedByWhatTheyShow) {
    CTodoListCtrl todos;
    todos.setItems({{"Send the figures", High, 0}, {"Book the room", Low, 1}});
    EXPECT_EQ(Names(&todos), (QStringList{"Send the figures, high priority, open", "Book the room, low priority, done"}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&todos)->text(QAccessible::Name), "Todos");

    CAgendaListCtrl agenda;
    agenda.setItems({{OleDateTime::FromParts(2004, 1, 1, 9, 30, 0), "Budget"}});
    EXPECT_EQ(Names(&agenda), QStringList{"9:30 AM, Budget"});

    CAttendeeListCtrl attendees;
    attendees.setTexts({"A. Okafor", "B. Lindqvist"});
    attendees.resize(300, 200);
    attendees.show();
    QApplication::setActiveWindow(&attendees);
    attendees.setFocus();
    ASSERT_TRUE(attendees.hasFocus());
    attendees.setCurrentRow(1);
    EXPECT_EQ(Names(&attendees), (QStringList{"A. Okafor", "B. Lindqvist"}));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&attendees);
    ASSERT_NE(iface->focusChild(), nullptr);
    EXPECT_EQ(iface->focusChild()->text(QAccessible::Name), "B. Lindqvist");
    // A row taken away takes its item with it.
    attendees.remove(1);
    EXPECT_EQ(Names(&attendees), QStringList{"A. Okafor"});
}

}  // namespace
}  // namespace krx
