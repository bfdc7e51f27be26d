/*
 * Carries out the Reply and Mark-as-read buttons of a chat notification directly on the room,
 * without a window. A response is first checked for its target, account name and action, and is
 * dropped silently if one of them does not fit. After that a failure is logged, and a failed reply
 * also gets a notice of its own. Both requests run under a time limit on the client's clock.
 */
#include "core/notifications/notification_actions.h"

#include "base/async.h"
#include "core/matrix/account_slots.h"
#include "core/matrix/room_status.h"
#include "core/notifications/notice_strings.h"
#include "core/notifications/notification_ids.h"
#include "core/prefs/chat_prefs.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/timeline/outbox.h"
#include "platform/notification_backend.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr Duration kMarkReadTimeout = 15s;
constexpr Duration kReplyTimeout = 20s;

Task<> markRead(matrix::Room& room, std::optional<matrix::EventId> event,
                const PreferenceStore& preferences) {
    // Without an event from the payload the newest possible read marker is used; a room that has
    // none is left as it is.
    if (!event) event = co_await newestReadMarkerEventId(room);
    if (!event) co_return;
    // With read receipts switched off the room is still marked as read, but only for the user's
    // own devices.
    const auto visibility = ChatPrefs::read(preferences).sendReadReceipts
                                ? matrix::ReceiptVisibility::everyone
                                : matrix::ReceiptVisibility::ownDevicesOnly;
    co_await withTimeout(room.client().clock(), kMarkReadTimeout,
                         room.actions().markRead(*event, visibility));
}

Task<> reply(matrix::Room& room, QString text) {
    const Json content = Json::object({{"msgtype", "m.text"}, {"body", text}});
    if (!co_await withTimeout(room.client().clock(), kReplyTimeout, room.outbox().sendMessage(content)))
        throw Error("The message was not sent");
}

Task<> showFailedReply(NotificationBackend& backend, NotificationTarget target) {
    try {
        // The id depends on account and room alone, so repeated failures in one room share it.
        co_await backend.show({.id = notificationId(target.account, "reply-failed-" + target.room.toString()),
                               .title = NotificationBackend::kApplicationName,
                               .body = NoticeStrings().replyFailed(),
                               .payload = target.encode()});
    } catch (const std::exception&) {
        // There is nowhere else to say it.
    }
}

}  // namespace

Task<> handleNotificationAction(NotificationResponse response, matrix::Client* live,
                                PreferenceStore& preferences, NotificationBackend& backend) {
    const bool isReply = response.actionId == notification_action::kReply;
    const QString text = response.input.trimmed();
    const auto target = NotificationTarget::decode(response.payload);
    if (!target || !isAccountName(target->account)) co_return;
    // The text is already trimmed, so a reply of blanks alone ends here.
    if (isReply ? text.isEmpty() : response.actionId != notification_action::kMarkRead) co_return;

    try {
        // A missing client, a logged-out one and an unknown room all become the same error, so
        // that a typed reply is reported as unsent instead of vanishing.
        matrix::Room* room = live && live->isLoggedIn() ? live->room(target->room) : nullptr;
        if (!room) throw Error("The room is not known");
        co_await (isReply ? reply(*room, text) : markRead(*room, target->event, preferences));
    } catch (const std::exception& error) {
        qWarning("Ostrel: notification action \"%s\" failed (%s)", qUtf8Printable(response.actionId),
                 error.what());
        // A catch handler cannot contain co_await, so the notice runs detached. It has its own
        // copy of the target, since this frame may end first.
        if (isReply) showFailedReply(backend, *target).detach();
    }
}

}  // namespace ostrel
