#pragma once

#include <optional>

#include "base/task.h"
#include "matrix/event.h"

namespace ostrel {

namespace matrix {
class Room;
enum class ReceiptVisibility;
}  // namespace matrix

/// The number on a room's badge: its notifications, or 1 if it is only marked as unread.
int unreadCount(const matrix::Room& room);
/// Also true when only mentions notify.
bool isMuted(const matrix::Room& room);

/// False for a local echo that the server has not accepted yet.
bool hasServerEventId(const matrix::Event& event);
/// The first of `newestFirst` that a read marker may point at.
std::optional<matrix::EventId> readMarkerEventId(const QList<matrix::EventPtr>& newestFirst);
Task<std::optional<matrix::EventId>> newestReadMarkerEventId(matrix::Room& room);

/// Moves the read marker to the newest event, and takes back a "marked as unread" of any client.
Task<> markAsRead(matrix::Room& room, matrix::ReceiptVisibility visibility);

}  // namespace ostrel
