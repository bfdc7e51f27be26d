/*
 * Shows, replaces and withdraws desktop notifications over D-Bus, and reports the user's clicks
 * back. `initialize` must come first, as it opens the bus that all calls go through. `_shown` maps
 * our ids to the daemon's numbers and the payloads: `show` fills it, the daemon's signals are
 * looked up in it, and closing a notification or a change of daemon removes entries. `show` and
 * `cancel` take turns on one mutex, since each depends on the number that an earlier `show`
 * stored.
 */
#include "platform/linux/dbus_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

namespace ostrel {
namespace {

constexpr QLatin1StringView kService{"org.freedesktop.Notifications"};
constexpr QLatin1StringView kPath{"/org/freedesktop/Notifications"};
constexpr QLatin1StringView kDefaultAction{"default"};
constexpr int kDaemonsOwnTimeMs = -1;
constexpr int kLongTimeMs = 25'000;

QDBusMessage methodCall(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    message.setArguments(arguments);
    return message;
}

/// Keys and labels in turn.
QStringList actionsOf(const DesktopNotification& notification) {
    // A button with id "reply" and label "Answer" gives: default, the application's name, reply,
    // Answer.
    QStringList actions{kDefaultAction, NotificationBackend::kApplicationName};
    for (const NotificationButton& button : notification.buttons) actions << button.actionId << button.label;
    return actions;
}

QVariantMap hintsOf(const DesktopNotification& notification) {
    QVariantMap hints{{"desktop-entry", QString(NotificationBackend::kApplicationId)}};
    if (notification.isSilent) {
        hints.insert("suppress-sound", true);
    } else {
        hints.insert("sound-name", QString("message-new-instant"));
    }
    return hints;
}

/// The bus refuses a text that holds a NUL.
QString withoutNul(QString text) {
    return text.remove(QChar::Null);
}

}  // namespace

DBusNotifications::~DBusNotifications() {
    // Without a bus, `initialize` never ran and nothing was shown.
    if (!_bus) return;
    for (const Shown& shown : std::as_const(_shown))
        _bus->send(methodCall("CloseNotification", {shown.daemonId}));
    if (!_busAddress.isEmpty()) QDBusConnection::disconnectFromBus(_busAddress);
}

void DBusNotifications::initialize() {
    // The address doubles as the connection's name, by which the destructor closes it; the shared
    // session bus is left open.
    _bus = _busAddress.isEmpty() ? QDBusConnection::sessionBus()
                                 : QDBusConnection::connectToBus(_busAddress, _busAddress);
    if (!_bus->isConnected()) throw Error("There is no session bus");

    _bus->connect(kService, kPath, kService, "ActionInvoked", this, SLOT(handleAction(uint, QString)));
    _bus->connect(kService, kPath, kService, "NotificationClosed", this, SLOT(handleClosed(uint)));
    // A new daemon hands out the old one's numbers again, to other programs.
    const auto* watcher =
        new QDBusServiceWatcher(kService, *_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner) {
                // With no old owner the service has only just appeared, so no numbers have gone
                // stale. Otherwise the new daemon may also differ in its capabilities, which the
                // next `show` asks for again.
                if (oldOwner.isEmpty()) return;
                _shown.clear();
                _readsMarkup.reset();
            });
}

Task<> DBusNotifications::show(DesktopNotification notification) {
    // Held until the number is stored: a second `show` of the same id then replaces the first
    // one's notification instead of adding another.
    const auto turn = co_await _calls.lock();
    if (!_readsMarkup)
        _readsMarkup = (co_await call("GetCapabilities")).toStringList().contains("body-markup");

    // A daemon that reads markup would take "a < b" for a tag, so it gets "a &lt; b"; any other
    // would show the escapes literally.
    const QString body = *_readsMarkup ? notification.body.toHtmlEscaped() : notification.body;
    // An id not in `_shown` yields 0, which asks the daemon for a new notification; any other
    // number replaces that one in place.
    const QVariant daemonId = co_await call(
        "Notify", {QString(kApplicationName), _shown.value(notification.id).daemonId, QString(kApplicationId),
                   withoutNul(notification.title), withoutNul(body), actionsOf(notification),
                   hintsOf(notification), notification.isLong ? kLongTimeMs : kDaemonsOwnTimeMs});
    _shown.insert(notification.id, {daemonId.toUInt(), notification.payload});
}

Task<> DBusNotifications::cancel(int id) {
    const auto turn = co_await _calls.lock();
    // The entry goes at once, so the daemon's later closing signal finds nothing to remove.
    if (_shown.contains(id)) _bus->send(methodCall("CloseNotification", {_shown.take(id).daemonId}));
}

void DBusNotifications::handleAction(uint daemonId, const QString& action) {
    // The signal reaches every listener on the bus, so numbers of other programs' notifications
    // arrive here too and are passed over.
    const auto shown = std::ranges::find(std::as_const(_shown), daemonId, &Shown::daemonId);
    if (shown == _shown.cend()) return;
    emit responded({.actionId = action == kDefaultAction ? QString() : action, .payload = shown->payload});
}

void DBusNotifications::handleClosed(uint daemonId) {
    _shown.removeIf([daemonId](QHash<int, Shown>::iterator shown) { return shown->daemonId == daemonId; });
}

Task<QVariant> DBusNotifications::call(QString method, QVariantList arguments) {
    auto* pending = new QDBusPendingCallWatcher(_bus->asyncCall(methodCall(method, arguments)), this);
    co_await nextSignal(*pending, &QDBusPendingCallWatcher::finished);
    // Deletion waits for the event loop, so the reply can still be read below.
    pending->deleteLater();
    if (pending->isError()) throw Error(pending->error().message());
    co_return pending->reply().arguments().value(0);
}

const Provider<NotificationBackend> notificationBackendProvider([](ProviderScope&) {
    return std::make_unique<DBusNotifications>();
});

}  // namespace ostrel
