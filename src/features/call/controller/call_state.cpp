/*
 * Sorts call phases into active and inactive, and reduces a `matrix::Room` to the `CallRoom`
 * value.
 */
#include "features/call/controller/call_state.h"

#include "matrix/rooms/room.h"

namespace ostrel::call {

// `ringingIncoming` does not count: the call is not joined yet.
bool isActive(CallPhase phase) {
    return phase == CallPhase::ringingOutgoing || phase == CallPhase::connecting ||
           phase == CallPhase::connected || phase == CallPhase::reconnecting;
}

CallRoom callRoomOf(const matrix::Room& room, const QString& account) {
    return {
        .id = room.id(), .account = account, .isDirect = room.isDirect(), .encrypted = room.isEncrypted()};
}

}  // namespace ostrel::call
