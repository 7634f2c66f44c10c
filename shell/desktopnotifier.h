#pragma once
// Desktop notifications through the session's notification service
// (org.freedesktop.Notifications on the D-Bus session bus). Every call is
// asynchronous: a missing bus or service, or one that does not answer, ends
// in `failed` and never holds up the program.
#include <QImage>
#include <QObject>
#include <QString>
#include <QDBusConnection>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QDBusPendingCallWatcher;

namespace krx {

struct ReminderMessage {
    std::string meetingId;
    QString title;  // plain text
    QString body;   // plain text; escaped here where the service reads markup
    QImage icon;    // empty: none
};

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the user's
// runtime bus socket when there is one; empty when there is no session bus.
QString SessionBusAddress();

// `text` with the characters the service's body markup gives a meaning
// (&, < and >) written as entities.
QString EscapeBodyMarkup(const QString& text);

class CDesktopNotifier : public QObject {
    Q_OBJECT
public:
    // `busAddress` empty: the session bus (SessionBusAddress()).
    explicit CDesktopNotifier(QObject* parent = nullptr, QString busAddress = {});
    ~CDesktopNotifier() override;

    // Another bus from now on (tests, or a session bus that came later).
    void SetBusAddress(const QString& address);

    void Show(const ReminderMessage& message);
    // Takes back the notifications shown for a meeting.
    void Close(const std::string& meetingId);

    std::function<void(const std::string& meetingId)> onOpen;   // "Open" pressed
    std::function<void(const ReminderMessage&)> onFailed;      // no service to show it

private Q_SLOTS:
    void actionInvoked(uint id, const QString& key);
    void activationToken(uint id, const QString& token);
    void notificationClosed(uint id, uint reason);

private:
    bool connected();
    void disconnectBus();
    void queryCapabilities();
    void send(const ReminderMessage& message);
    void fail(const ReminderMessage& message);

    QString address_;
    QString connectionName_;
    std::optional<QDBusConnection> bus_;  // once tried: connected or not
    std::optional<bool> markup_;          // the service's body markup, once asked
    bool asking_ = false;
    std::vector<ReminderMessage> waiting_;  // until the service has answered
    std::map<uint, std::string> shown_;     // notification id -> meeting id
    // Meetings with a notification on its way, and those of them taken back
    // before the service answered.
    std::multiset<std::string> sending_, takenBack_;
};

}  // namespace krx
