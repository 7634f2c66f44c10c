/*
 * Shows reminders as desktop notifications over D-Bus and takes them back. Show connects on first
 * use and holds messages in waiting_ until the service has told whether it reads body markup; then
 * they are sent, and the id in each reply goes into shown_, against which the service's signals
 * are matched. Close removes what is in shown_ and marks in takenBack_ what is still in sending_,
 * for the reply to settle. A failed send also forgets the markup answer, so that the next Show
 * asks again.
 */
#include "shell/desktopnotifier.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QVariantMap>
#include <atomic>

namespace krx {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kOpenAction = QStringLiteral("open");
// A service that does not answer within this time counts as none.
constexpr int kCallTimeoutMs = 5000;

QDBusMessage Call(const QString& method) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, method); }

// The icon as the notification service's raw image (its "image-data" hint): width, height, row stride,
// alpha, bits per sample, channels, RGBA bytes.
QVariant ImageData(const QImage& icon) {
    const QImage rgba = icon.convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument arg;
    arg.beginStructure();
    // The order and types make up the hint's signature (iiibiiay) and must stay as they are. A 48
    // x 48 icon gives a stride of 192 and 9216 bytes, which QByteArray copies before `rgba` goes
    // away.
    arg << rgba.width() << rgba.height() << static_cast<int>(rgba.bytesPerLine()) << true << 8 << 4
        << QByteArray(reinterpret_cast<const char*>(rgba.constBits()), static_cast<qsizetype>(rgba.sizeInBytes()));
    arg.endStructure();
    return QVariant::fromValue(arg);
}

}  // namespace

QString SessionBusAddress() {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
    return {};
}

QString EscapeBodyMarkup(const QString& text) {
    QString out;
    out.reserve(text.size());
    // One pass over the source characters: the ampersand of an entity just written is not escaped
    // again, as it could be with one replace after another.
    for (const QChar c : text) {
        if (c == QLatin1Char('&')) out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<')) out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>')) out += QStringLiteral("&gt;");
        else out += c;
    }
    return out;
}

CDesktopNotifier::CDesktopNotifier(QObject* parent, QString busAddress)
    : QObject(parent), address_(std::move(busAddress)) {
    // Qt keeps bus connections by name for the whole process, so each notifier needs its own name;
    // with a shared one, one notifier's disconnect would cut off the other.
    static std::atomic<int> serial{0};
    connectionName_ = QStringLiteral("kestrix-notifications-%1").arg(++serial);
}

CDesktopNotifier::~CDesktopNotifier() { disconnectBus(); }

void CDesktopNotifier::SetBusAddress(const QString& address) {
    disconnectBus();
    address_ = address;
}

void CDesktopNotifier::disconnectBus() {
    if (!bus_) return;
    bus_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
    // The markup answer, ids and marks belong to the old bus and mean nothing on another. A reply
    // that still comes in later finds no entry in sending_, which its handler allows for.
    markup_.reset();
    shown_.clear();
    sending_.clear();
    takenBack_.clear();
}

bool CDesktopNotifier::connected() {
    if (!bus_) {
        // Only a bus that is there: asking for the session bus without one
        // may start a bus daemon on the user's display.
        const QString address = address_.isEmpty() ? SessionBusAddress() : address_;
        // A connection that failed is kept too, so the attempt is not repeated at each reminder;
        // SetBusAddress clears it for a new one.
        bus_ = address.isEmpty() ? QDBusConnection(connectionName_)
                                 : QDBusConnection::connectToBus(address, connectionName_);
        if (bus_->isConnected()) {
            bus_->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                          SLOT(actionInvoked(uint, QString)));
            bus_->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                          SLOT(notificationClosed(uint, uint)));
            bus_->connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
                          SLOT(activationToken(uint, QString)));
        }
    }
    return bus_->isConnected();
}

void CDesktopNotifier::Show(const ReminderMessage& message) {
    if (!connected()) return fail(message);
    if (markup_) return send(message);
    waiting_.push_back(message);
    queryCapabilities();
}

void CDesktopNotifier::queryCapabilities() {
    // One question serves every waiting message: its answer sends or fails whatever waiting_ holds
    // by then.
    if (asking_) return;
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(Call(QStringLiteral("GetCapabilities")), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        asking_ = false;
        const QDBusPendingReply<QStringList> reply = *w;
        std::vector<ReminderMessage> waiting;
        // Emptied before any callback runs: onFailed may call Show, which adds to waiting_ and
        // would upset a loop over it.
        waiting.swap(waiting_);
        if (reply.isError()) {
            // No service now; the next reminder asks again.
            for (const ReminderMessage& m : waiting) fail(m);
            return;
        }
        markup_ = reply.value().contains(QStringLiteral("body-markup"));
        for (const ReminderMessage& m : waiting) send(m);
    });
}

// Needs a connected bus and a value in markup_, which is read below.
void CDesktopNotifier::send(const ReminderMessage& message) {
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.halcyra.Kestrix"));
    hints.insert(QStringLiteral("category"), QStringLiteral("x-kestrix.reminder"));
    if (!message.icon.isNull()) hints.insert(QStringLiteral("image-data"), ImageData(message.icon));
    QDBusMessage call = Call(QStringLiteral("Notify"));
    // Id 0 asks for a new notification instead of replacing one, and -1 leaves its time on screen
    // to the service. Actions are pairs of key and label; the key comes back in actionInvoked.
    call << QStringLiteral("Kestrix") << uint(0) << QStringLiteral("org.halcyra.Kestrix") << message.title
         << (*markup_ ? EscapeBodyMarkup(message.body) : message.body)
         << QStringList{kOpenAction, QStringLiteral("Open")} << hints << int(-1);
    sending_.insert(message.meetingId);
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, message](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        // Erases one entry, not all of the meeting's: several of its notifications may be on their
        // way at once.
        if (const auto it = sending_.find(message.meetingId); it != sending_.end()) sending_.erase(it);
        const auto takenBack = takenBack_.find(message.meetingId);
        const bool wanted = takenBack == takenBack_.end();
        if (!wanted) takenBack_.erase(takenBack);
        if (reply.isError()) {
            markup_.reset();  // the service went away; ask again next time
            if (wanted) fail(message);
            return;
        }
        // Stored even when taken back, since Close finds the ids to close in shown_.
        shown_[reply.value()] = message.meetingId;
        if (!wanted) Close(message.meetingId);
    });
}

void CDesktopNotifier::fail(const ReminderMessage& message) {
    if (onFailed) onFailed(message);
}

void CDesktopNotifier::Close(const std::string& meetingId) {
    // Marks just those not marked yet: with three on their way and two taken back, one mark is
    // added. Each reply removes one from both sets where present, so takenBack_ never exceeds
    // sending_ and the unsigned difference cannot wrap.
    for (auto n = sending_.count(meetingId) - takenBack_.count(meetingId); n > 0; --n) takenBack_.insert(meetingId);
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->second != meetingId) {
            ++it;
            continue;
        }
        if (bus_ && bus_->isConnected()) {
            QDBusMessage call = Call(QStringLiteral("CloseNotification"));
            call << it->first;
            bus_->asyncCall(call, kCallTimeoutMs);
        }
        it = shown_.erase(it);
    }
}

void CDesktopNotifier::actionInvoked(uint id, const QString& key) {
    const auto it = shown_.find(id);
    if (it == shown_.end()) return;
    // "default" is a click on the notification itself.
    if ((key == kOpenAction || key == QStringLiteral("default")) && onOpen) onOpen(it->second);
}

// Also comes after Close's own request, when the id is already gone and the erase does nothing.
void CDesktopNotifier::notificationClosed(uint id, uint) { shown_.erase(id); }

// The service sends a token just before the action; a window that is to come
// to the front on Wayland must present it, and Qt's Wayland windows take it
// from the environment when they ask to be activated.
void CDesktopNotifier::activationToken(uint id, const QString& token) {
    if (shown_.contains(id) && !token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}

}  // namespace krx
