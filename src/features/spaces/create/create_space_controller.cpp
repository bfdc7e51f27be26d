#include "features/spaces/create/create_space_controller.h"

namespace ostrel {

void CreateSpaceController::submit() {
    if (!canCreate()) return;
    // The server's request then raises the level for ordinary events, so only administrators post in it.
    _request = matrix::NewRoom{
        .name = _name.trimmed(), .topic = _topic.trimmed(), .isPublic = _isPublic, .roomType = "m.space"};
    close();
}

}  // namespace ostrel
