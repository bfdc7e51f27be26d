#pragma once

#include "base/provider.h"
#include "base/task.h"
#include "core/ports/port.h"
#include "matrix/account/users.h"

namespace ostrel {

/// What earlier features may ask of the avatar viewer, which the room details hold.
class AvatarViewerPort : public Port {
    Q_OBJECT

public:
    /// Shows a person's picture over the window with the ones they used before; ends when it is closed.
    virtual Task<> showPersonAvatar(matrix::Profile /*person*/) { co_return; }
};

extern const Provider<AvatarViewerPort> avatarViewerPortProvider;

}  // namespace ostrel
