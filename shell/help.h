#pragma once
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace krx {

// The help file beside the executable: its folder + "krxhelp40beta.chm".
QString HelpFilePath();
// Opens help at `page` of the guide ("day.html"; empty: the contents). When
// the help file exists beside the program it is handed to the desktop
// instead (a missing viewer is not reported), so an installation that ships
// one keeps it; otherwise the program's own help window shows the guide.
void OpenHelp(const QString& page = QString());

// The guide's page for what has the keyboard: the page the focused widget or
// one of its parents names, else the page of the dialog it sits in; empty
// when neither says.
QString HelpPageFor(const QWidget* focus);

// Makes the key of the context-help command (F1) open help at the page of
// whatever has the focus, in every window of the program, also in modal
// dialogs. `fallback` names the page when nothing focused names one. The
// filter lives as long as `owner`.
void InstallHelpKey(QObject* owner, std::function<QString()> fallback);

}  // namespace krx
