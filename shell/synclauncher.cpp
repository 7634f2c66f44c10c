#include "shell/synclauncher.h"

#include <QProcess>
#include <QSettings>

namespace krx {
namespace {
QString& OverridePath() {
    static QString path;
    return path;
}
SyncLauncher::Starter& StarterFn() {
    static SyncLauncher::Starter starter;
    return starter;
}
}  // namespace

QString SyncLauncher::ConfigPath() {
    if (!OverridePath().isEmpty()) return OverridePath();
    // Machine-wide, read only for the program: the administrator (or the
    // manager's installer) writes it.
    QSettings system(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Halcyra"),
                     QStringLiteral("Kestrix 4.0 Beta"));
    return system.fileName();
}

QString SyncLauncher::ManagerProgram() {
    QSettings s(ConfigPath(), QSettings::IniFormat);
    return s.value(QStringLiteral("SyncManager/Path")).toString().trimmed();
}

void SyncLauncher::Run() const {
    const QString program = ManagerProgram();
    if (program.isEmpty()) return;
    if (StarterFn()) {
        StarterFn()(program, Arguments());
        return;
    }
    QProcess::startDetached(program, Arguments());
}

void SyncLauncher::SetConfigPath(const QString& path) { OverridePath() = path; }
void SyncLauncher::SetStarter(Starter starter) { StarterFn() = std::move(starter); }

}  // namespace krx
