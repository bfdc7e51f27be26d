/*
 * Finds a room's cache among its direct children or creates it as one, so that Qt deletes it
 * together with the room.
 */
#include "features/room_details/room_facts_cache.h"

#include "matrix/rooms/room.h"

namespace ostrel {

RoomFactsCache& RoomFactsCache::of(matrix::Room& room) {
    if (auto* cache = room.findChild<RoomFactsCache*>(QString(), Qt::FindDirectChildrenOnly)) return *cache;
    return *new RoomFactsCache(&room);
}

}  // namespace ostrel
