/*
 * Turns push rule matches into chat notifications, and clicks on notifications into signals.
 * `attach` gives each account a ChatToasts and ties the client's signals to it: a match goes
 * through `notify` to its `show`, a sync makes it review the chats, and a login change dismisses
 * them. Responses enter through `route`, which acts, emits a signal, or stores the click in
 * `_held` until `connectNotify` sees a handler. `initialize` has to come before `attach`, because
 * an account attached without it is kept but its signals are not followed.
 */
#include "core/notifications/notification_service.h"

#include "core/matrix/display_names.h"
#include "core/matrix/event_preview.h"
#include "core/notifications/chat_toasts.h"
#include "core/notifications/notice_strings.h"
#include "core/notifications/notification_actions.h"
#include "core/notifications/notification_ids.h"
#include "core/notifications/notification_prefs.h"
#include "core/prefs/level_markers.h"
#include "matrix/account/account.h"
#include "matrix/client.h"
#include "matrix/errors.h"
#include "matrix/push/push_rules.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/sync/sync_loop.h"
#include "platform/notification_backend.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

using matrix::Client;
using matrix::RoomId;

QString enabledKey(const QString& account) {
    return notificationKey(account, "enabled");
}

/// Rings are announced by whoever watches for calls.
bool isRing(const matrix::Event& event) {
    return event.type == "org.matrix.msc4075.rtc.notification" ||
           event.type == "org.matrix.msc4075.call.notify";
}

}  // namespace

NotificationService::NotificationService(PreferenceStore& preferences, NotificationBackend& backend)
    : _preferences(preferences), _backend(backend) {
    connect(&preferences, &PreferenceStore::changed, this, [this](const QString& key) {
        // Section 2 of the key, counted from 0 between dots, is the account:
        // "ostrel.notifications.alice.enabled" yields "alice". Building the key again from it
        // covers all accounts with one comparison, provided that their names contain no dot.
        if (key == kDeviceSoundKey || key == enabledKey(key.section(u'.', 2, 2))) emit changed();
    });
}

NotificationService::~NotificationService() = default;

void NotificationService::initialize() {
    _backend.initialize();
    // Set only once the backend has started. If that throws, the flag stays false and no response
    // is connected.
    _initialized = true;
    connect(&_backend, &NotificationBackend::responded, this, &NotificationService::route);
    if (const auto payload = _backend.launchPayload()) open(*payload);
}

void NotificationService::attach(Client& client) {
    auto& slot = _accounts[client.name()];
    // The same client again changes nothing, so its signals are not connected twice. For another
    // client the old ChatToasts is destroyed, and its connections go with it, as it is their
    // context object.
    if (slot && &slot->client() == &client) return;
    slot = std::make_unique<ChatToasts>(client, _preferences, _backend);
    // Releases the responses waiting in `handleAction`. The slot is filled before this, so that
    // they can find the account.
    _attached.complete();
    // Comes before the check below because it concerns only the server and is due even where no
    // notifications can be shown.
    retireLegacyPush(client).detach();
    if (!_initialized) return;

    ChatToasts& toasts = *slot;
    guard(toasts.clearPerMessageNotifications());
    connect(&client.pushRules(), &matrix::PushRules::notification, &toasts,
            [this, &toasts](const matrix::EventPtr& event) { notify(toasts, event); });
    connect(&client.sync(), &matrix::SyncLoop::updated, &toasts,
            [this, &toasts] { guard(toasts.reviewChats()); });
    connect(&client, &Client::loginStateChanged, &toasts, [this, &toasts] { guard(toasts.dismissAll()); });
}

bool NotificationService::enabled(const QString& account) const {
    return _preferences.getBool(enabledKey(account)).value_or(false);
}

NotificationState NotificationService::stateOf(const QString& account) const {
    return _initialized && enabled(account) ? NotificationState::on : NotificationState::off;
}

bool NotificationService::decided(const QString& account) const {
    // It is the presence of the key that counts, as a stored false is a choice too.
    return _preferences.contains(enabledKey(account)) ||
           _preferences.getBool("ostrel.notifications.backgroundSync").value_or(false);
}

NotificationState NotificationService::enable(const Client& client) {
    // Without a working backend nothing is stored, so a later run can still ask the user.
    if (_initialized) _preferences.setBool(enabledKey(client.name()), true);
    return stateOf(client.name());
}

Task<> NotificationService::disable(Client& client) {
    // The switch goes off first, so that `notify` turns away events that arrive during the
    // dismissal.
    decline(client);
    if (ChatToasts* toasts = toastsOf(client.name()); toasts && _initialized) co_await toasts->dismissAll();
    co_await retireLegacyPush(client);
}

void NotificationService::decline(const Client& client) {
    _preferences.setBool(enabledKey(client.name()), false);
}

bool NotificationService::deviceSound() const {
    return playsDeviceSound(_preferences);
}

void NotificationService::setDeviceSound(bool on) {
    _preferences.setBool(kDeviceSoundKey, on);
}

Task<> NotificationService::showAppUpdate(const AppUpdateNotice& notice) {
    // The id comes from the build number: build 120 hashes "update-120", so announcing it twice
    // uses one id.
    return post({.id = notificationId("ostrel", QString("update-%1").arg(notice.build)),
                 .title = notice.title,
                 .body = notice.body,
                 .payload = notice.payload,
                 .isSilent = true});
}

void NotificationService::openTarget(const NotificationTarget& target) {
    if (isHandled(&NotificationService::targetOpened)) return emit targetOpened(target);
    _held.target = target;
}

ChatToasts* NotificationService::chatsOf(const QString& account) const {
    return stateOf(account) == NotificationState::on ? toastsOf(account) : nullptr;
}

// Qt calls this after a connection to any signal. Which of the held clicks now has a handler is
// sorted out in `deliverHeldClicks`.
void NotificationService::connectNotify(const QMetaMethod&) {
    // Later, so that whoever connects is ready for it, and so that a click is not delivered from inside
    // `connect`.
    if (_held.target || _held.callAction || _held.remoteControlStop || _held.updateOpen)
        QMetaObject::invokeMethod(this, &NotificationService::deliverHeldClicks, Qt::QueuedConnection);
}

void NotificationService::deliverHeldClicks() {
    using Self = NotificationService;
    // Each click is taken out of `_held` before its signal is emitted, so that a handler which
    // connects something else cannot cause a second delivery. Kinds without a handler stay held.
    if (_held.target && isHandled(&Self::targetOpened)) emit targetOpened(*std::exchange(_held.target, {}));
    if (_held.callAction && isHandled(&Self::callActionChosen)) {
        const auto [action, target] = *std::exchange(_held.callAction, {});
        emit callActionChosen(action, target);
    }
    if (_held.remoteControlStop && isHandled(&Self::remoteControlStopped)) {
        _held.remoteControlStop = false;
        emit remoteControlStopped();
    }
    if (_held.updateOpen && isHandled(&Self::updateOpened)) {
        _held.updateOpen = false;
        emit updateOpened();
    }
}

ChatToasts* NotificationService::toastsOf(const QString& account) const {
    const auto found = _accounts.find(account);
    return found == _accounts.end() ? nullptr : found->second.get();
}

void NotificationService::notify(ChatToasts& toasts, const matrix::EventPtr& event) {
    const Client& client = toasts.client();
    const matrix::Room* room = client.room(event->roomId);
    // The switch is read for each event, so turning it on or off takes effect without attaching
    // the account again.
    if (!room || !enabled(client.name()) || !client.isLoggedIn() || isRing(*event)) return;

    ChatAlert alert = toasts.alertIn(room->id());
    // This reflects the push rules alone; the sound switch of the device is not consulted here.
    alert.hasSound = !client.pushRules().evaluate(*event).sound.isEmpty();
    alert.line = {.eventId = event->id, .senderId = event->sender, .timestamp = event->originServerTs};
    // While content is hidden, sender name and text are never filled in, so the code that posts
    // the alert does not get them from here.
    if (!hidesNotificationContent(_preferences)) {
        const Strings strings = Strings::current();
        alert.line.sender = userDisplayName(room->members().get(event->sender));
        alert.line.text = composePreview(previewBodyFor(*room, event, strings), {.isDirect = true}, strings);
    }
    guard(toasts.show(alert));
}

Task<> NotificationService::retireLegacyPush(Client& client) {
    const QString key = notificationKey(client.name(), "endpoint");
    const auto pushKey = _preferences.getString(key);
    if (!pushKey || !client.isLoggedIn()) co_return;
    try {
        co_await client.account().deletePusher(
            {.appId = NotificationBackend::kApplicationId, .pushKey = *pushKey});
    } catch (const matrix::MatrixError&) {
        // The server has answered, and would answer the same again.
    } catch (const std::exception&) {
        co_return;
    }
    // Reached after a deletion or an answer from the server that refuses it. Any other failure,
    // such as a lost connection, has returned above and keeps the key, so that the next `attach`
    // or `disable` tries again.
    _preferences.remove(key);
}

Task<> NotificationService::post(DesktopNotification notice) {
    if (_initialized) co_await _backend.show(std::move(notice));
}

void NotificationService::withdraw(int id) {
    if (_initialized) guard(_backend.cancel(id));
}

// The coroutine owns `work` until it ends, so callers can pass a temporary and go on. They learn
// nothing of a failure.
Detached NotificationService::guard(Task<> work) {
    try {
        co_await std::move(work);
    } catch (const std::exception& error) {
        qWarning("Ostrel: could not post a notification (%s)", error.what());
    }
}

void NotificationService::route(const NotificationResponse& response) {
    using namespace notification_action;
    const QString& action = response.actionId;
    // Stop needs no payload, so it is handled without decoding one. Accept and decline are dropped
    // if theirs names no target.
    if (action == kRemoteControlStop) {
        if (isHandled(&NotificationService::remoteControlStopped)) return emit remoteControlStopped();
        _held.remoteControlStop = true;
    } else if (action == kCallAccept || action == kCallDecline) {
        const auto target = NotificationTarget::decode(response.payload);
        if (!target) return;
        if (isHandled(&NotificationService::callActionChosen)) return emit callActionChosen(action, *target);
        _held.callAction.emplace(action, *target);
    } else if (action == kReply || action == kMarkRead) {
        // Needs no connected handler, so it is not held; it waits for an account instead.
        handleAction(response);
    } else {
        // Any other action id counts as a click on the notification itself.
        open(response.payload);
    }
}

void NotificationService::open(const QString& payload) {
    // Compared before decoding, since this payload is a fixed word and not JSON.
    if (payload == kUpdatePayload) {
        if (isHandled(&NotificationService::updateOpened)) return emit updateOpened();
        _held.updateOpen = true;
    } else if (const auto target = NotificationTarget::decode(payload)) {
        openTarget(*target);
    }
}

Detached NotificationService::handleAction(NotificationResponse response) {
    const auto target = NotificationTarget::decode(response.payload);
    if (!target) co_return;
    // A response during the start waits for the accounts: a second client on one database would corrupt its
    // keys.
    co_await Task<>(_whenAttached);

    // Looked up after the wait, when the account can be present. `attach` may replace the object
    // while the action runs; the QPointer then becomes null and the last step is skipped.
    const QPointer<ChatToasts> toasts = toastsOf(target->account);
    co_await handleNotificationAction(response, toasts ? &toasts->client() : nullptr, _preferences, _backend);
    // `handleNotificationAction` logs its errors instead of throwing, so this step follows a
    // failed action as well.
    if (toasts) co_await toasts->markHandled(target->room, target->event);
}

const Provider<NotificationService> notificationServiceProvider([](ProviderScope& scope) {
    return std::make_unique<NotificationService>(scope.get(sharedPreferencesProvider),
                                                 scope.get(notificationBackendProvider));
});

}  // namespace ostrel
