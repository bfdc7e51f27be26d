/*
 * Finds one room's update by linear search.
 */
#include "matrix/sync/sync_update.h"

#include <algorithm>

namespace ostrel::matrix {

const RoomUpdate* SyncUpdate::room(const RoomId& id) const {
    const auto found = std::ranges::find(rooms, id, &RoomUpdate::roomId);
    // Points into `rooms`, so it must not outlive the update.
    return found != rooms.end() ? &*found : nullptr;
}

}  // namespace ostrel::matrix
