#pragma once

#include <memory>

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel {

class RoomCommands;

/// The home screen of the active account. Its controller is a `RouteFollower`.
View roomListScreen(ProviderScope& scope);

/// For any screen that offers the room actions.
std::unique_ptr<RoomCommands> roomCommands(ProviderScope& scope);

}  // namespace ostrel
