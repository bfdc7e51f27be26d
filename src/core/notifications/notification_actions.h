#pragma once

#include "base/task.h"
#include "core/notifications/notification_target.h"
#include "matrix/forward.h"

namespace ostrel {

class NotificationBackend;
class PreferenceStore;
struct NotificationResponse;

/// The ids of a notification's buttons.
namespace notification_action {
inline constexpr QLatin1StringView kReply{"reply"};
inline constexpr QLatin1StringView kMarkRead{"mark_read"};
inline constexpr QLatin1StringView kCallAccept{"call_accept"};
inline constexpr QLatin1StringView kCallDecline{"call_decline"};
inline constexpr QLatin1StringView kRemoteControlStop{"rc_stop"};
}  // namespace notification_action

/// The payload of a notice whose click opens the update.
inline constexpr QLatin1StringView kUpdatePayload{"ostrel:update"};

/// Sends the reply or marks the room as read, without opening anything. `live` is the client of the target's
/// account, or null. A reply that cannot be sent is answered with a notice; nothing is thrown.
Task<> handleNotificationAction(NotificationResponse response, matrix::Client* live,
                                PreferenceStore& preferences, NotificationBackend& backend);

}  // namespace ostrel
