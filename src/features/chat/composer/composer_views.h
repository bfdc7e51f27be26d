#pragma once

#include <memory>

#include "base/provider.h"
#include "core/view/view.h"

namespace ostrel {

class ChatController;

/// The message field of a room, with all that stands above it.
View chatComposer(ProviderScope& scope, std::shared_ptr<ChatController> chat);

}  // namespace ostrel
