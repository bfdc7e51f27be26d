#pragma once

#include <optional>

#include "matrix/event.h"
#include "matrix/rooms/member.h"

namespace ostrel::matrix {

/// What is known about a room besides its state events.
struct RoomSummary {
    /// The own user's.
    Membership membership = Membership::leave;
    /// The members after whom a room without a name is called.
    QList<UserId> heroes;
    std::optional<int> joinedMemberCount;
    std::optional<int> invitedMemberCount;
    int notificationCount = 0;
    int highlightCount = 0;
    /// The last usable content of "m.room.encryption". Once set it is never unset, whatever the server says.
    Json encryption;
    /// The stored state holds every member, not only those who were needed so far.
    bool hasAllMembers = false;
    /// See `Room::lastEvent`; this one is never a local echo.
    EventPtr lastEvent;
};

}  // namespace ostrel::matrix
