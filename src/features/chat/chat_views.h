#pragma once

#include <functional>

#include "base/provider.h"
#include "core/view/view.h"
#include "matrix/ids.h"

namespace ostrel {

/// One room of the active account. Its controller follows the location's "search", "neueste" and "event".
View chatScreen(ProviderScope& scope, const matrix::RoomId& room);

View threadScreen(ProviderScope& scope, const matrix::RoomId& room, const matrix::EventId& root);

/// What later features add to the chat screen. Whatever is left empty has no control.
struct ChatSeams {
    /// The call buttons in the bar, and the banner of a call in progress below it.
    ViewSlot<matrix::RoomId> callHeaderActions;
    ViewSlot<matrix::RoomId> ongoingCallBanner;
    std::function<void()> reportProblem;
};

extern const Provider<ChatSeams> chatSeamsProvider;

}  // namespace ostrel
