#pragma once

#include <QObject>

#include "base/task.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

class CallPort;
class Overlays;
class Router;

/// What can be done to spaces from wherever they are shown.
class SpaceCommands : public QObject {
public:
    struct Services {
        matrix::Client& client;
        Overlays& overlays;
        Router& router;
        CallPort& calls;
    };

    explicit SpaceCommands(Services services) : _services(services) {}

    /// Creates the space that the user describes, and opens it.
    Task<> showCreateSpaceDialog();
    /// Leaves the space, not its rooms, once the user agrees. The screen stays where it is.
    Task<> confirmAndLeaveSpace(matrix::RoomId space);
    /// The sheet of a space's entry in the overview.
    Task<> showSpaceActions(matrix::RoomId space);

private:
    Services _services;
};

}  // namespace ostrel
