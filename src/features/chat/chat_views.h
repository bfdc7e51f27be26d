#pragma once

#include "base/provider.h"
#include "core/view/view.h"
#include "matrix/ids.h"

namespace ostrel {

/// One room of the active account. Its controller follows the location's "search", "neueste" and "event".
View chatScreen(ProviderScope& scope, const matrix::RoomId& room);

View threadScreen(ProviderScope& scope, const matrix::RoomId& room, const matrix::EventId& root);

}  // namespace ostrel
