// The string table and the message boxes that show its texts.
#include "res/strings.h"

#include <QHash>


namespace krx {
namespace {

struct Entry {
    int id;
    const char* text;  // UTF-8
};

// One table for every numbered text. Command entries hold the status-bar
// prompt and the tooltip separated by "\n".
constexpr Entry kTable[] = {
    {2, "MMMM, yyyy"},
    {128, "Kestrix 4.0 Beta\n\nKrx\n\n\nKrx.Document\nKrx Document"},

    // Commands of the menu and the toolbar.
    {32771, "Add a Meeting\nAdd Meeting"},
    {32772, "Modify the selected Meeting\nModify Meeting"},
    {32773, "Delete the selected Meeting\nDelete Meeting"},
    {32774, "Reload Meeting records\nRefresh"},
    {32776, "Synchronize\nSynchronize"},
    {32777, "Add Meeting to Quick View Pane\nAdd to Quick View Pane"},
    {32779, "Display Preferences\nPreferences"},
    {32780, "View the selected Meeting\nView Meeting"},
    {32784, "Quickly add a Meeting\nQuick Add"},
    {57664, "Display program information, version number and copyright\nAbout"},
    {57665, "Quit the application; prompts to save documents\nExit"},
    {57670, "Displays Help\nHelp"},
    {59392, "Show or hide the toolbar\nToggle ToolBar"},
    {59393, "Show or hide the status bar\nToggle StatusBar"},

    // Application title and status bar.
    {57344, "Kestrix 4.0 Beta"},
    {57345, "Ready"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},

    // Wizard header titles and subtitles of the meeting sheet.
    {61447, "Meeting Attendees"},
    {61448, "Add attendees for the current meeting."},
    {61449, "Meeting Minutes"},
    {61450, "Add Minutes for the current meeting."},
    {61451, "Meeting Todos"},
    {61452, "Add Todos for the current meeting"},
    {61453, "Meeting Agenda"},
    {61454, "Add Agendas for the current meeting"},

    // Month picker format in day and week mode.
    {61456, "MMMM dd, yyyy"},

    // Messages.
    {61459, "Are you sure want to delete the selected Meeting?"},
    {61460, "The working directory is moved or deleted. Please select the working directory to continue."},
    {61462, "The directory you have selected does not exists or it is a write protected medium."},
    {61463, "Are you sure want to close Kestrix?"},
    {61464, "Remove the shortcut from Quick View Pane?"},
};

const QHash<int, QString>& Table() {
    static const QHash<int, QString> table = [] {
        QHash<int, QString> t;
        for (const Entry& e : kTable) t.insert(e.id, QString::fromUtf8(e.text));
        return t;
    }();
    return table;
}

}  // namespace

QString KrxString(int id) { return Table().value(id); }

QString CommandPrompt(int id) {
    const QString text = KrxString(id);
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    return nl < 0 ? text : text.left(nl);
}

QString CommandTooltip(int id) {
    const QString text = KrxString(id);
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    return nl < 0 ? QString() : text.mid(nl + 1);
}

MessageAnswer ShowMessage(int id, MessageKind kind, QWidget* parent) {
    return ShowMessageText(KrxString(id), kind, parent);
}

MessageAnswer ShowMessageText(const QString& text, MessageKind kind, QWidget* parent) {
    return CurrentDialogs().Message(text, kind, parent);
}

}  // namespace krx
