/*
 * Turns the filled form into a room request and closes it; with a blank name, `submit` does
 * nothing and the form stays open.
 */
#include "features/rooms/actions/create_room_controller.h"

namespace ostrel {

void CreateRoomController::submit() {
    using enum matrix::RoomEncryption;
    if (!canCreate()) return;
    _request = {.name = _name.trimmed(),
                .topic = _topic.trimmed(),
                .isPublic = _isPublic,
                .encryption = isEncrypted() ? on : off,
                .roomType = _roomType};
    close();
}

}  // namespace ostrel
