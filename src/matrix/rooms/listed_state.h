#pragma once

#include <QStringList>

#include "matrix/rooms/room_summary.h"

namespace ostrel::matrix {

/// A room of at most this many members may be a direct chat, or have no heroes to be named after: its
/// members are all held, up to `kSmallRoomMemberLimit` of them, the first by state key.
inline constexpr int kSmallRoomSize = 2;
/// Counts those who have left as well.
inline constexpr int kSmallRoomMemberLimit = 8;

/// What a room holds in memory before `Room::load`, for a list of rooms: the state other than members that
/// the accessors of `Room` read, and that of the types in `important`, the
/// `ClientConfig::importantStateTypes`.
bool isListedStateType(QStringView type, const QStringList& important);

/// Whether all its members, up to `kSmallRoomMemberLimit`, are held.
bool isSmallRoom(const RoomSummary& summary);

/// The members held besides those of a small room: the own user, those whom the room is named after, and
/// the sender of `lastEvent` and the member it is about.
QList<UserId> listedMembers(const RoomSummary& summary, const EventPtr& lastEvent, const UserId& ownUserId);

/// Whether state keys come in the order that the store sorts them in: by their bytes in UTF-8.
bool isStoredBefore(QStringView left, QStringView right);

}  // namespace ostrel::matrix
