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

/// What is known of `room`, which the client need not have, without a line yet.
ChatAlert alertIn(const RoomId& id, const Client& client, const PreferenceStore& preferences) {
    const LevelMarkers markers = LevelMarkers::read(preferences, client.name());
    ChatAlert alert{.room = id, .level = roomNotifyLevelOf(id, client.pushRules().roomState(id), markers)};
    if (const matrix::Room* room = client.room(id)) {
        alert.favourite = room->hasTag(matrix::room_tag::kFavourite);
        alert.isGroup = !room->isDirect();
        if (!hidesNotificationContent(preferences)) alert.roomName = roomDisplayName(*room);
    }
    return alert;
}

int incomingCallId(const QString& account, const RoomId& room) {
    return notificationId(account, "call-" + room.toString());
}

int remoteControlId() {
    return notificationId("ostrel", "remote-control");
}

}  // namespace

NotificationService::NotificationService(PreferenceStore& preferences, NotificationBackend& backend)
    : _preferences(preferences), _backend(backend) {
    connect(&preferences, &PreferenceStore::changed, this, [this](const QString& key) {
        if (key == kDeviceSoundKey || key == enabledKey(key.section(u'.', 2, 2))) emit changed();
    });
}

NotificationService::~NotificationService() = default;

void NotificationService::initialize() {
    _backend.initialize();
    _initialized = true;
    connect(&_backend, &NotificationBackend::responded, this, &NotificationService::route);
    if (const auto payload = _backend.launchPayload()) open(*payload);
}

void NotificationService::attach(Client& client) {
    auto& slot = _accounts[client.name()];
    if (slot && &slot->client() == &client) return;
    slot = std::make_unique<ChatToasts>(client, _preferences, _backend);
    _attached.complete();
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
    return _preferences.contains(enabledKey(account)) ||
           _preferences.getBool("ostrel.notifications.backgroundSync").value_or(false);
}

NotificationState NotificationService::enable(const Client& client) {
    if (_initialized) _preferences.setBool(enabledKey(client.name()), true);
    return stateOf(client.name());
}

Task<> NotificationService::disable(Client& client) {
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
    return post({.id = notificationId("ostrel", QString("update-%1").arg(notice.build)),
                 .title = notice.title,
                 .body = notice.body,
                 .payload = notice.payload,
                 .isSilent = true});
}

Task<> NotificationService::showIncomingCall(const QString& account, const RoomId& room,
                                             const QString& caller, CallKind kind) {
    return post(
        {.id = incomingCallId(account, room),
         .title = hidesNotificationContent(_preferences) ? NotificationBackend::kApplicationName : caller,
         .body = NoticeStrings().incomingCall(kind == CallKind::video),
         .payload = NotificationTarget{account, room}.encode()});
}

void NotificationService::cancelIncomingCall(const QString& account, const RoomId& room) {
    withdraw(incomingCallId(account, room));
}

void NotificationService::showMissedCall(const QString& account, const RoomId& room, const QString& name,
                                         const matrix::EventId& ring) {
    ChatToasts* toasts = toastsOf(account);
    if (!toasts || stateOf(account) != NotificationState::on) return;

    ChatAlert alert = alertIn(room, toasts->client(), _preferences);
    alert.hasSound = true;
    alert.line = {.eventId = ring, .timestamp = toasts->client().clock().now().toMSecsSinceEpoch()};
    if (!hidesNotificationContent(_preferences)) {
        alert.line.text = NoticeStrings().missedCall(name);
        if (alert.roomName.isEmpty()) alert.roomName = name;
    }
    guard(toasts->show(alert));
}

void NotificationService::showRemoteControl(const QString& peer) {
    const NoticeStrings texts;
    const NotificationButton stop{texts.stop(), notification_action::kRemoteControlStop, true};
    guard(post({.id = remoteControlId(),
                .title = texts.remoteControlTitle(peer),
                .body = texts.remoteControlBody(),
                .isSilent = true,
                .isLong = true,
                .buttons = {stop}}));
}

void NotificationService::cancelRemoteControl() {
    withdraw(remoteControlId());
}

void NotificationService::openPendingTarget() {
    if (onOpenTarget && pendingLaunchTarget) onOpenTarget(*std::exchange(pendingLaunchTarget, std::nullopt));
}

ChatToasts* NotificationService::toastsOf(const QString& account) const {
    const auto found = _accounts.find(account);
    return found == _accounts.end() ? nullptr : found->second.get();
}

void NotificationService::notify(ChatToasts& toasts, const matrix::EventPtr& event) {
    const Client& client = toasts.client();
    const matrix::Room* room = client.room(event->roomId);
    if (!room || !enabled(client.name()) || !client.isLoggedIn() || isRing(*event)) return;

    ChatAlert alert = alertIn(room->id(), client, _preferences);
    alert.hasSound = !client.pushRules().evaluate(*event).sound.isEmpty();
    alert.line = {.eventId = event->id, .senderId = event->sender, .timestamp = event->originServerTs};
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
    _preferences.remove(key);
}

Task<> NotificationService::post(DesktopNotification notice) {
    if (_initialized) co_await _backend.show(std::move(notice));
}

void NotificationService::withdraw(int id) {
    if (_initialized) guard(_backend.cancel(id));
}

void NotificationService::guard(Task<> work) {
    try {
        co_await std::move(work);
    } catch (const std::exception& error) {
        qWarning("Ostrel: could not post a notification (%s)", error.what());
    }
}

void NotificationService::route(const NotificationResponse& response) {
    using namespace notification_action;
    const QString& action = response.actionId;
    if (action == kRemoteControlStop) {
        // A copy, since the handler uninstalls itself.
        if (const auto stop = onRemoteControlStop) stop();
    } else if (action == kCallAccept || action == kCallDecline) {
        const auto target = NotificationTarget::decode(response.payload);
        if (target && onCallAction) onCallAction(action, *target);
    } else if (action == kReply || action == kMarkRead) {
        handleAction(response);
    } else {
        open(response.payload);
    }
}

void NotificationService::open(const QString& payload) {
    if (payload == kUpdatePayload) {
        if (onOpenUpdate) return onOpenUpdate();
        pendingUpdateOpen = true;
    } else if (const auto target = NotificationTarget::decode(payload)) {
        pendingLaunchTarget = target;
        openPendingTarget();
    }
}

void NotificationService::handleAction(NotificationResponse response) {
    const auto target = NotificationTarget::decode(response.payload);
    if (!target) co_return;
    // A response during the start waits for the accounts: a second client on one database would corrupt its
    // keys.
    co_await Task<>(_whenAttached);

    const QPointer<ChatToasts> toasts = toastsOf(target->account);
    co_await handleNotificationAction(response, toasts ? &toasts->client() : nullptr, _preferences, _backend);
    if (toasts) co_await toasts->markHandled(target->room, target->event);
}

const Provider<NotificationService> notificationServiceProvider([](ProviderScope& scope) {
    return std::make_unique<NotificationService>(scope.get(sharedPreferencesProvider),
                                                 scope.get(notificationBackendProvider));
});

}  // namespace ostrel
