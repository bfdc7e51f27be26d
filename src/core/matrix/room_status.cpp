/*
 * Derives a room's badge number and mute state, and marks the room as read. A read marker needs an
 * id given by the server, so local echoes are passed over, and the timeline is opened only if the
 * room's last event will not do.
 */
#include "core/matrix/room_status.h"

#include "matrix/client.h"
#include "matrix/push/push_rules.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/timeline/timeline.h"

namespace ostrel {

int unreadCount(const matrix::Room& room) {
    // Three notifications in a room also marked as unread give 3, not 4.
    return std::max(room.notificationCount(), room.isMarkedUnread() ? 1 : 0);
}

bool isMuted(const matrix::Room& room) {
    return room.client().pushRules().roomState(room.id()) != matrix::PushRuleState::notify;
}

bool hasServerEventId(const matrix::Event& event) {
    const bool accepted =
        event.status == matrix::SendStatus::sent || event.status == matrix::SendStatus::synced;
    // The status alone is not enough: the id must also begin with "$", as Matrix event ids do.
    return accepted && event.id.toString().startsWith(u'$');
}

std::optional<matrix::EventId> readMarkerEventId(const QList<matrix::EventPtr>& newestFirst) {
    for (const matrix::EventPtr& event : newestFirst) {
        if (hasServerEventId(*event)) return event->id;
    }
    return std::nullopt;
}

Task<std::optional<matrix::EventId>> newestReadMarkerEventId(matrix::Room& room) {
    if (const auto last = room.lastEvent(); last && hasServerEventId(*last)) co_return last->id;
    const auto timeline = co_await room.openTimeline();
    co_return readMarkerEventId(timeline->events());
}

Task<> markAsRead(matrix::Room& room, matrix::ReceiptVisibility visibility) {
    if (const auto newest = co_await newestReadMarkerEventId(room))
        co_await room.actions().markRead(*newest, visibility);
    // This runs even if no event could take the marker, so the unread mark still goes away.
    if (room.isMarkedUnread()) co_await room.actions().setMarkedUnread(false);
}

}  // namespace ostrel
