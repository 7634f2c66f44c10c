#include "shell/shortcuts.h"

#include "controls/gridkeys.h"
#include "res/commandids.h"

namespace krx {
namespace {
QKeySequence Keys(QKeyCombination k) { return QKeySequence(k); }
QKeySequence Keys(int k) { return QKeySequence(k); }
}  // namespace

const std::vector<ShortcutEntry>& Shortcuts() {
    static const char* const kAll = "Everywhere";
    static const char* const kDay = "Day grid";
    static const char* const kAgenda = "Agenda list";
    static const char* const kWeek = "Week grid";
    static const char* const kMonth = "Month grid";
    static const char* const kNav = "Navigation pane";
    static const char* const kReport = "Meeting report";
    static const char* const kQuickView = "Quick View pane";
    static const char* const kSearch = "Search results";
    static const char* const kTodos = "Todos list";
    static const std::vector<ShortcutEntry> table = {
        {Keys(Qt::Key_F1), cmd::kContextHelp, kAll, "Opens the guide at the page of the view or dialog in front of you"},
        {Keys(Qt::CTRL | Qt::Key_1), cmd::kShowAgenda, kAll, "Shows the calendar as Agenda"},
        {Keys(Qt::CTRL | Qt::Key_2), cmd::kShowDay, kAll, "Shows the calendar as Day"},
        {Keys(Qt::CTRL | Qt::Key_3), cmd::kShowWeek, kAll, "Shows the calendar as Week"},
        {Keys(Qt::CTRL | Qt::Key_4), cmd::kShowMonth, kAll, "Shows the calendar as Month"},
        {Keys(Qt::CTRL | Qt::Key_5), cmd::kShowTodos, kAll, "Shows the todos of every meeting"},
        {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_N), cmd::kQuickAdd, kAll, "Quick Add: a meeting from its title, date and venue"},
        {Keys(Qt::CTRL | Qt::Key_E), cmd::kExportMeeting, kAll, "Export Meeting: saves the selected meeting as a PDF document, web page or iCalendar file"},
        {Keys(Qt::CTRL | Qt::Key_Z), cmd::kUndo, kAll, "Undoes the last add, move, change or delete of a meeting"},
        {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), cmd::kRedo, kAll, "Redoes the change undone last"},
        {Keys(Qt::Key_F5), cmd::kRefresh, kAll, "Refresh: reads the meeting files again"},
        {Keys(Qt::Key_F6), cmd::kNextPane, kAll, "Moves the keyboard to the next pane"},
        {Keys(Qt::SHIFT | Qt::Key_F6), cmd::kPreviousPane, kAll, "Moves the keyboard to the previous pane"},
        {Keys(Qt::CTRL | Qt::Key_F1), cmd::kShortcuts, kAll, "Shows this list of keys"},
        {Keys(Qt::CTRL | Qt::Key_F), cmd::kFindMeetings, kAll, "Puts the cursor in the search field: the meetings holding the words typed there take the calendar's place"},
        {QKeySequence(QStringLiteral("Alt+M")), 0, kAll, "Opens the Meeting menu (Add, Modify, Delete, View, Export Meeting, Send by E-mail, Add to Quick View, Undo, Redo); Alt with the underlined letter opens the other menus"},

        {Keys(Qt::Key_Up), 0, kDay, "Selects the hour above (Down: below; Home, End: midnight, 11 PM)"},
        {Keys(keys::kNextBox), 0, kDay, "Moves to the next meeting in the selected hour (Left: the previous one, then the hour itself)"},
        {Keys(keys::kMoveEarlier), 0, kDay, "Moves the chosen meeting one hour earlier"},
        {Keys(keys::kMoveLater), 0, kDay, "Moves the chosen meeting one hour later"},
        {Keys(keys::kOpenItem), 0, kDay, "Opens the chosen meeting's report; on an hour without a chosen meeting, adds one at that hour"},
        {Keys(keys::kAddHere), 0, kDay, "Adds a meeting at the selected hour"},
        {Keys(keys::kDeleteItem), 0, kDay, "Deletes the chosen meeting (after asking)"},
        {Keys(keys::kContextMenu), 0, kDay, "Opens the meeting menu of the chosen meeting (also the Menu key)"},
        {Keys(Qt::Key_Escape), 0, kDay, "Cancels a drag with the mouse"},

        {Keys(Qt::Key_Up), 0, kWeek, "Moves to the hour above (Down: below)"},
        {Keys(Qt::Key_Right), 0, kWeek, "Moves to the next meeting of the cell, then to the next day (Left: back)"},
        {Keys(Qt::CTRL | Qt::Key_Up), 0, kWeek, "Moves the chosen meeting one hour earlier (Ctrl+Down: later)"},
        {Keys(Qt::CTRL | Qt::Key_Left), 0, kWeek, "Moves the chosen meeting one day earlier (Ctrl+Right: later)"},
        {Keys(keys::kOpenItem), 0, kWeek, "Opens the chosen meeting's report"},
        {Keys(keys::kAddHere), 0, kWeek, "Adds a meeting at the chosen day and hour"},
        {Keys(keys::kDeleteItem), 0, kWeek, "Deletes the chosen meeting (after asking)"},
        {Keys(keys::kContextMenu), 0, kWeek, "Opens the meeting menu of the chosen meeting (also the Menu key)"},

        {Keys(Qt::Key_Up), 0, kAgenda, "Selects the meeting above (Down: below; Home, End: first, last)"},
        {Keys(keys::kOpenItem), 0, kAgenda, "Opens the selected meeting's report"},
        {Keys(keys::kAddHere), 0, kAgenda, "Adds a meeting at the toolbar's date"},
        {Keys(keys::kDeleteItem), 0, kAgenda, "Deletes the selected meeting (after asking)"},
        {Keys(keys::kContextMenu), 0, kAgenda, "Opens the meeting menu of the selected meeting (also the Menu key)"},

        {Keys(Qt::Key_Left), 0, kMonth, "Moves to the day before (Right: after; Up, Down: a week)"},
        {Keys(Qt::Key_PageUp), 0, kMonth, "Shows the month before (Page Down: after)"},
        {Keys(Qt::Key_Return), 0, kMonth, "Opens the framed day in day mode"},

        {Keys(Qt::Key_Up), 0, kNav, "Frames the view above (Down: below)"},
        {Keys(Qt::Key_Return), 0, kNav, "Shows the framed view (also Space)"},

        {Keys(Qt::Key_Space), 0, kTodos, "Marks the current todo done, or open again"},
        {Keys(Qt::Key_Plus), 0, kTodos, "Raises the current todo's priority (Minus: lowers it)"},
        {Keys(keys::kOpenItem), 0, kTodos, "Opens the meeting's todo page with the current todo selected (also a double-click)"},
        {Keys(keys::kContextMenu), 0, kTodos, "Opens the meeting menu of the current todo's meeting (also the Menu key)"},

        {Keys(Qt::Key_Down), 0, kReport, "Scrolls one row (Up, Page Up, Page Down, Home, End alike)"},

        {Keys(Qt::Key_Return), 0, kSearch, "Opens the report of the chosen meeting (also a double-click)"},
        {Keys(Qt::Key_Escape), 0, kSearch, "Clears the search and brings back the view you came from (also in the search field)"},
        {Keys(Qt::Key_Down), 0, kSearch, "In the search field: moves to the list of results"},

        {Keys(Qt::Key_Up), 0, kQuickView, "Moves to the entry above (Down: below; Home, End: first, last)"},
        {Keys(Qt::Key_Return), 0, kQuickView, "Opens the current entry (also Space)"},
        {Keys(keys::kDeleteItem), 0, kQuickView, "Removes the current shortcut (after asking)"},
        {Keys(keys::kContextMenu), 0, kQuickView, "Opens the shortcut's menu (also the Menu key)"},
    };
    return table;
}

QKeySequence ShortcutOf(int command) {
    for (const ShortcutEntry& e : Shortcuts())
        if (e.command == command) return e.keys;
    return {};
}

QString ShortcutsPageHtml() {
    QString html = QStringLiteral(
        "<html><head><title>Keyboard shortcuts</title>"
        "<link rel=\"stylesheet\" href=\"guide.css\"></head><body>"
        "<p class=\"nav\"><a href=\"index.html\">Contents</a> | <a href=\"keyboard.html\">Keyboard and screen readers</a></p>"
        "<h1>Keyboard shortcuts</h1>"
        "<p>Every key Kestrix knows, by where it works. The program binds its keys from this same list.</p>");
    const char* where = nullptr;
    for (const ShortcutEntry& e : Shortcuts()) {
        if (!where || qstrcmp(where, e.where) != 0) {
            if (where) html += QStringLiteral("</table>");
            where = e.where;
            html += QStringLiteral("<h2>%1</h2><table class=\"keys\">").arg(QString::fromLatin1(where));
        }
        html += QStringLiteral("<tr><td class=\"key\">%1</td><td>%2</td></tr>")
                    .arg(e.keys.toString(QKeySequence::NativeText).toHtmlEscaped(),
                         QString::fromUtf8(e.what).toHtmlEscaped());
    }
    if (where) html += QStringLiteral("</table>");
    html += QStringLiteral("</body></html>");
    return html;
}

}  // namespace krx
