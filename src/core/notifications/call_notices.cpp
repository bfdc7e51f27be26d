/*
 * Posts and withdraws the ring of an incoming call, and turns a missed call into a line of the
 * room's chat notification. The ring goes straight through the notification service under an id
 * computed from account and room. A missed call instead goes to the account's `ChatToasts`, whose
 * `show` applies the room's level and the read state. Both leave out names while content is
 * hidden.
 */
#include "core/notifications/call_notices.h"

#include "core/notifications/chat_toasts.h"
#include "core/notifications/notice_strings.h"
#include "core/notifications/notification_ids.h"
#include "core/notifications/notification_prefs.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/notification_target.h"
#include "matrix/client.h"
#include "platform/notification_backend.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

// Computed afresh each time, so `cancelIncomingCall` finds the notice without anything being
// remembered.
int incomingCallId(const QString& account, const matrix::RoomId& room) {
    return notificationId(account, "call-" + room.toString());
}

}  // namespace

CallNotices::CallNotices(NotificationService& service, PreferenceStore& preferences)
    : _service(service), _preferences(preferences) {}

Task<> CallNotices::showIncomingCall(const QString& account, const matrix::RoomId& room,
                                     const QString& caller, CallKind kind) {
    return _service.post(
        {.id = incomingCallId(account, room),
         .title = hidesNotificationContent(_preferences) ? NotificationBackend::kApplicationName : caller,
         .body = NoticeStrings().incomingCall(kind == CallKind::video),
         .payload = NotificationTarget{account, room}.encode()});
}

void CallNotices::cancelIncomingCall(const QString& account, const matrix::RoomId& room) {
    _service.withdraw(incomingCallId(account, room));
}

void CallNotices::showMissedCall(const QString& account, const matrix::RoomId& room, const QString& name,
                                 const matrix::EventId& ring) {
    ChatToasts* toasts = _service.chatsOf(account);
    if (!toasts) return;

    ChatAlert alert = toasts->alertIn(room);
    alert.hasSound = true;
    // The ring's event id lets `show` drop a repeat; the time is the present, not that of the
    // ring.
    alert.line = {.eventId = ring, .timestamp = toasts->client().clock().now().toMSecsSinceEpoch()};
    if (!hidesNotificationContent(_preferences)) {
        alert.line.text = NoticeStrings().missedCall(name);
        // `alertIn` leaves the name empty for a room that the client does not know.
        if (alert.roomName.isEmpty()) alert.roomName = name;
    }
    _service.guard(toasts->show(alert));
}

const Provider<CallNotices> callNoticesProvider([](ProviderScope& scope) {
    return std::make_unique<CallNotices>(scope.get(notificationServiceProvider),
                                         scope.get(sharedPreferencesProvider));
});

}  // namespace ostrel
