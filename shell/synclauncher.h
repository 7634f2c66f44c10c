#pragma once
// Hands over to the desktop synchronization manager: starts its program,
// named by a machine-wide setting, with "/show" and "/syncnow".
#include <QString>
#include <QStringList>
#include <functional>

namespace krx {

class SyncLauncher {
public:
    // The machine-wide settings file that names the manager's program
    // (key "SyncManager/Path").
    static QString ConfigPath();
    // The program named by the setting; empty when none is set.
    static QString ManagerProgram();
    static QStringList Arguments() { return {QStringLiteral("/show"), QStringLiteral("/syncnow")}; }

    // Starts the manager detached, never through a shell; nothing happens when
    // no manager is set or it cannot be started.
    void Run() const;

    // Test seams: another settings file, and a starter instead of QProcess.
    static void SetConfigPath(const QString& path);
    using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;
    static void SetStarter(Starter starter);
};

}  // namespace krx
