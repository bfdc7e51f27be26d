#pragma once

#include <functional>

#include "base/provider.h"
#include "core/view/view.h"
#include "matrix/ids.h"

namespace ostrel {

/// One room of the active account. Its controller follows the location's "search", "neueste" and "event".
View chatScreen(ProviderScope& scope, const matrix::RoomId& room);

View threadScreen(ProviderScope& scope, const matrix::RoomId& room, const matrix::EventId& root);

/// The call buttons in a chat's bar, and the banner of a call in progress below it.
extern const Provider<ViewSlot<matrix::RoomId>> callHeaderActionsProvider;
extern const Provider<ViewSlot<matrix::RoomId>> ongoingCallBannerProvider;

}  // namespace ostrel
